/*
 * Holds the Vector2 operations that need a square root or Mathf, which the header does without.
 */
#include "platform/core/math/vector2.hpp"

#include <cmath>

#include "platform/core/math/mathf.hpp"

namespace arbook::engine {

float Vector2::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector2 Vector2::normalized() const {
    const float length = magnitude();
    return length > 1e-5f ? *this / length : zero();
}

float Vector2::distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }

Vector2 Vector2::lerp(const Vector2& a, const Vector2& b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}

Vector2 Vector2::moveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 delta = target - current;
    const float sqrDistance = delta.sqrMagnitude();
    // The zero test keeps a zero length out of the division below. A negative maxDistanceDelta
    // skips the arrival test and steps away from target; from (0, 0) towards (3, 4), a step of 1
    // gives (0.6, 0.8).
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

}  // namespace arbook::engine
