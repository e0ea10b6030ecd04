/*
 * Holds the Vector3 operations that need a square root, trigonometry or component-wise min and
 * max. They keep no state: smoothDamp hands its velocity back through a reference, which the
 * caller must pass in again on the next step.
 */
#include "platform/core/math/vector3.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/math/mathf.hpp"

namespace arbook::engine {

float Vector3::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector3 Vector3::normalized() const {
    const float length = magnitude();
    return length > 1e-5f ? *this / length : zero();
}

float Vector3::distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

Vector3 Vector3::lerp(const Vector3& a, const Vector3& b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}

Vector3 Vector3::moveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float sqrDistance = delta.sqrMagnitude();
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 Vector3::project(const Vector3& v, const Vector3& onNormal) {
    const float sqrLength = onNormal.sqrMagnitude();
    // The limit is on the squared length, so it cuts off normals shorter than 1e-10.
    if (sqrLength < 1e-20f) return zero();
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) gives 6 / 4 = 1.5, hence (3, 0, 0).
    return onNormal * (dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::projectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    // With a (nearly) zero planeNormal the projection is zero and v comes back unchanged.
    return v - project(v, planeNormal);
}

float Vector3::angle(const Vector3& from, const Vector3& to) {
    // atan2 keeps small and near-180 angles accurate where acos of the dot
    // product would flatten them; two zero vectors give atan2(0, 0) = 0.
    return std::atan2(cross(from, to).magnitude(), dot(from, to)) * Mathf::Rad2Deg;
}

Vector3 Vector3::min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vector3 Vector3::smoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float deltaTime, float maxSpeed) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, about 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrChange = change.sqrMagnitude();
    // With the default infinite maxSpeed this test is never true, so the change stays whole.
    if (sqrChange > maxChange * maxChange) change = change / std::sqrt(sqrChange) * maxChange;
    // Equals target, rounding aside, unless the change was shortened; then the spring pulls
    // towards this nearer point.
    const Vector3 reachable = current - change;

    const Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector3 output = reachable + (change + temp) * decay;

    // A positive dot means the step went past target, so it lands there and drops the velocity
    // that would carry it on.
    if (dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = zero();
    }
    return output;
}

}  // namespace arbook::engine
