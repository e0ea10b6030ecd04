#pragma once
// A geographic location set in a scene.
namespace arbook {

struct Location {
    float latitude = 0.0f;
    float longitude = 0.0f;
    float altitude = 0.0f;
};

}  // namespace arbook
