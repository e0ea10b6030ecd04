#pragma once
namespace arbook {

// Which mouse axes turn the view of MouseLook.
enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

}  // namespace arbook
