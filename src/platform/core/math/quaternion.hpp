#pragma once
// Rotations as unit quaternions (x, y, z, w), angles in degrees.
//
// A positive angle turns the way the engine's left-handed space expects:
// about +y it turns forward (+z) towards right (+x), about +x it turns forward
// towards down (-y), about +z it turns right (+x) towards up (+y).
// a * b applies b first, then a. q * v rotates v.
// Euler angles compose as y(yaw) * x(pitch) * z(roll): roll first, then pitch,
// then yaw.
// Equality is exact, component by component; q and -q are the same rotation
// but compare unequal (angle(q, -q) is 0).
#include "platform/core/math/vector3.hpp"

namespace arbook::engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    // A zero axis gives the identity.
    static Quaternion angleAxis(float degrees, const Vector3& axis);
    static Quaternion euler(float x, float y, float z);
    static Quaternion euler(const Vector3& degrees);
    // Turns +z onto forward and +y as close to up as it can. A zero forward
    // gives the identity; when forward is parallel to up the shortest turn of
    // +z onto forward is used instead.
    static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // Shortest turn of from onto to; opposite vectors turn half a revolution
    // about an axis perpendicular to from.
    static Quaternion fromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped to [0, 1]
    static Quaternion slerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear blend along the shorter arc; cheaper than slerp.
    static Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped to [0, 1]
    static Quaternion lerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion inverse(const Quaternion& q);
    static constexpr float dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees, in [0, 180], of the rotation taking a to b.
    static float angle(const Quaternion& a, const Quaternion& b);
    // Turns from towards to by at most maxDegreesDelta, never past to.
    static Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // A (near) zero quaternion normalises to the identity.
    Quaternion normalized() const;
    // Each angle in [0, 360). At x = 90 or 270 only y - z (resp. y + z)
    // matters, so z is reported as 0.
    Vector3 eulerAngles() const;
    // degrees in [0, 360]; the identity reports 0 about +x.
    void toAngleAxis(float& degrees, Vector3& axis) const;
};

Quaternion operator*(const Quaternion& a, const Quaternion& b);
Vector3 operator*(const Quaternion& q, const Vector3& v);

}  // namespace arbook::engine
