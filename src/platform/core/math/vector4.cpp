/*
 * Holds the Vector4 operations that need a square root or Mathf. w counts towards the length like
 * the other three components.
 */
#include "platform/core/math/vector4.hpp"

#include <cmath>

#include "platform/core/math/mathf.hpp"

namespace arbook::engine {

float Vector4::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector4 Vector4::normalized() const {
    const float length = magnitude();
    return length > 1e-5f ? *this / length : zero();
}

Vector4 Vector4::lerp(const Vector4& a, const Vector4& b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}

}  // namespace arbook::engine
