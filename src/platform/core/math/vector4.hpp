/*
 * Supplies four-component arithmetic in which w is treated like x, y and z throughout. The
 * operators neither divide by w nor reset it, so a caller using homogeneous points has to keep
 * track of it. Compound assignments do the work for the matching binary operators.
 */
#pragma once
// Four-component single-precision vector: homogeneous points (w = 1),
// directions (w = 0) and matrix columns. Equality is exact.
#include "platform/core/math/vector3.hpp"

namespace arbook::engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Defaults to 0, so a default-constructed value is a direction, not a point.
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // w has no default here, so the caller has to choose between point and direction.
    constexpr Vector4(const Vector3& v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}

    friend constexpr bool operator==(const Vector4&, const Vector4&) = default;

    // Drops w without dividing by it.
    constexpr Vector3 xyz() const { return {x, y, z}; }

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    float magnitude() const;
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    // Vectors shorter than 1e-5 normalise to zero.
    Vector4 normalized() const;

    static constexpr float dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static Vector4 lerp(const Vector4& a, const Vector4& b, float t);  // t clamped to [0, 1]
    // w is blended too: halfway between a point (w = 1) and a direction (w = 0) it is 0.5. t
    // outside [0, 1] extrapolates.
    static constexpr Vector4 lerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }

    constexpr Vector4& operator+=(const Vector4& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(const Vector4& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    // Scales w as well, so doubling a point with w = 1 leaves w = 2.
    constexpr Vector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr Vector4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
};

constexpr Vector4 operator+(Vector4 a, const Vector4& b) { return a += b; }
// The difference of two points has w = 1 - 1 = 0, which makes it a direction, whereas their sum
// has w = 2.
constexpr Vector4 operator-(Vector4 a, const Vector4& b) { return a -= b; }
constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return a *= s; }
constexpr Vector4 operator*(float s, Vector4 a) { return a *= s; }
constexpr Vector4 operator/(Vector4 a, float s) { return a /= s; }

}  // namespace arbook::engine
