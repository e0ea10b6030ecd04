/*
 * Converts between vector, matrix and quaternion forms; points get w = 1 so that a matrix's
 * translation applies to them.
 */
#include "cameras/MathUtil.hpp"

namespace arbook {

using namespace engine;

const Vector3 MathUtil::ZeroV3 = Vector3::zero();
const Vector3 MathUtil::OneV3 = Vector3::one();

Quaternion MathUtil::QuaternionFromMatrix(const Matrix4x4& m) {
    return Quaternion::lookRotation(m.getColumn(2).xyz(), m.getColumn(1).xyz());
}

Vector4 MathUtil::PosToV4(const Vector3& v) { return {v.x, v.y, v.z, 1.0f}; }

Vector3 MathUtil::ToV3(const Vector4& v) { return {v.x, v.y, v.z}; }

}  // namespace arbook
