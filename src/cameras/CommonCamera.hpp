#pragma once
// The speeds both camera input variants share, and what one frame of input
// asks of the rig.
#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector3.hpp"

namespace arbook {

struct CommonCamera {
    float MoveSpeed = 0.0f;  // world units per second
    float LookSpeed = 0.0f;  // degrees per unit of mouse axis or per pixel of finger movement
};

// One frame's change of the rig: a rotation applied on the outside of its
// local rotation, and a world-space translation.
struct CameraDelta {
    engine::Quaternion rotation = engine::Quaternion::identity();
    engine::Vector3 translation = engine::Vector3::zero();
};

}  // namespace arbook
