#pragma once
// The few vector and matrix helpers the portal view uses.
#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/math/vector4.hpp"

namespace arbook {

class MathUtil {
public:
    MathUtil() = delete;

    static const engine::Vector3 ZeroV3;
    static const engine::Vector3 OneV3;

    // The rotation part of m: the look rotation along m's third column with
    // its up as close as possible to m's second column.
    static engine::Quaternion QuaternionFromMatrix(const engine::Matrix4x4& m);
    // A point: w = 1.
    static engine::Vector4 PosToV4(const engine::Vector3& v);
    // Drops w without dividing by it.
    static engine::Vector3 ToV3(const engine::Vector4& v);
};

}  // namespace arbook
