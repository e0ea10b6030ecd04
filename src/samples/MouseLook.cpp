/*
 * Turns mouse movement into a rotation of the referenced camera transform on each fixed step, with
 * one branch per axis mode. The mode that uses X alone turns the camera by increments and stores
 * no angle, while the other two accumulate clamped angles and write them as absolute local Euler
 * angles.
 */
#include "samples/MouseLook.hpp"

#include <algorithm>

#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/input/input.hpp"

namespace arbook {

using namespace engine;

void MouseLook::fixedUpdate() {
    const Input& input = *Input::current();
    switch (axes) {
        case RotationAxes::MouseX:
            // Relative and unclamped: an axis value of 0.5 at sensitivity 15 gives a step of 7.5,
            // and minimumX and maximumX play no part.
            camera->rotate(Vector3(0.0f, input.getAxis("Mouse X") * sensitivityX, 0.0f));
            break;
        case RotationAxes::MouseXAndY:
            // Only in the frame the button went down, not while it is held.
            if (!input.getMouseButtonDown(0)) break;
            rotationX += input.getAxis("Mouse X") * sensitivityX;
            // The stored sum itself is clamped: 55 plus a step of 10 becomes 60, not 65, so
            // reversing the mouse takes effect at once.
            rotationY = std::clamp(rotationY + input.getAxis("Mouse Y") * sensitivityY, minimumY, maximumY);
            rotationX = std::clamp(rotationX, minimumX, maximumX);
            camera->setLocalEulerAngles(Vector3(rotationY, -rotationX, 0.0f));
            break;
        default:
            rotationY = std::clamp(rotationY + input.getAxis("Mouse Y") * sensitivityY, minimumY, maximumY);
            camera->setLocalEulerAngles(Vector3(-rotationY, 0.0f, 0.0f));
            break;
    }
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::MouseLook) {
    using arbook::MouseLook;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("axes", &MouseLook::axes)
        .field("sensitivityX", &MouseLook::sensitivityX)
        .field("sensitivityY", &MouseLook::sensitivityY)
        .field("minimumX", &MouseLook::minimumX)
        .field("maximumX", &MouseLook::maximumX)
        .field("minimumY", &MouseLook::minimumY)
        .field("maximumY", &MouseLook::maximumY)
        .field("rotationY", &MouseLook::rotationY, arbook::engine::MemberFlag::Private)
        .field("rotationX", &MouseLook::rotationX, arbook::engine::MemberFlag::Private)
        .field("camera", &MouseLook::camera);
}
