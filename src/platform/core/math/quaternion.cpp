/*
 * Builds, combines, blends and takes apart rotations stored as (x, y, z, w), with angles in
 * degrees at the interface and radians inside. Most constructors and blends return unit
 * quaternions, which the rotation formulas rely on. A quaternion and its negation are the same
 * rotation, so blending and angle() take care to pick the shorter way. Inputs without a usable
 * direction or length mostly fall back to the identity. euler() and eulerAngles() share one axis
 * order and must change together.
 */
#include "platform/core/math/quaternion.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/math/mathf.hpp"

namespace arbook::engine {

namespace {

// Degrees in [0, 360); also folds -0 into +0 so text forms never read "-0".
float normalizeDegrees(double degrees) {
    // fmod() keeps the sign of its input, so -450 becomes -90 here and 270 after the next step.
    float d = static_cast<float>(std::fmod(degrees, 360.0));
    if (d < 0.0f) d += 360.0f;
    // A tiny negative such as -1e-10 rounds to exactly 360 when 360 is added in float; this brings
    // it back to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d + 0.0f;
}

// Rotation from an orthonormal basis given as matrix columns.
Quaternion fromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // m(row, col) with columns r, u, f; pick the largest diagonal term to
    // divide by so the result stays accurate for every rotation.
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        // For a rotation matrix trace + 1 is 4w², so s is 4w. Differences such as m21 - m12 equal
        // 4wx, and dividing by s leaves x. No rotation gives trace 3, s = 4 and w = 1.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        // Here s is 4x. A half turn about x has the diagonal (1, -1, -1) and trace -1, where
        // dividing by w would fail; this branch gets s = 4 and x = 1. The next two branches do the
        // same for y and z.
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    // Removes the length error left by rounding in the basis.
    return q.normalized();
}

}  // namespace

// Order matters: a * b turns by b first, then by a, matching the matrix product.
Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expanded form of q * v * inverse(q) for a unit q, which takes two cross products instead of two
// quaternion products. A q of another length would not give a pure rotation.
Vector3 operator*(const Quaternion& q, const Vector3& v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::cross(u, t);
}

Quaternion Quaternion::angleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    if (n == Vector3::zero()) return identity();
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// Turns about z first, then x, then y, as the rightmost factor acts first. euler(0, 90, 0) is
// about (0, 0.707, 0, 0.707).
Quaternion Quaternion::euler(float x, float y, float z) {
    const float hx = x * Mathf::Deg2Rad * 0.5f;
    const float hy = y * Mathf::Deg2Rad * 0.5f;
    const float hz = z * Mathf::Deg2Rad * 0.5f;
    const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
    const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
    const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Quaternion Quaternion::euler(const Vector3& degrees) { return euler(degrees.x, degrees.y, degrees.z); }

Quaternion Quaternion::lookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    // Within about 1e-5 rad of up there is no usable side direction; the
    // shortest turn onto forward is still a sane answer there.
    const Vector3 r = Vector3::cross(up.normalized(), f).normalized();
    if (r == Vector3::zero()) return fromToRotation(Vector3::forward(), f);
    // f and r are already perpendicular unit vectors, so this needs no normalizing. It replaces
    // the given up, which may lean towards forward.
    const Vector3 u = Vector3::cross(f, r);
    return fromBasis(r, u, f);
}

Quaternion Quaternion::fromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    const float d = Vector3::dot(a, b);
    // For nearly opposite directions both the cross product and 1 + d shrink to almost nothing,
    // leaving no axis. A half turn has w = 0, so a perpendicular axis is enough.
    if (d < -0.999999f) {
        // Any axis perpendicular to from will do; crossing with right fails
        // only when from lies along x, and then up serves.
        Vector3 axis = Vector3::cross(a, Vector3::right());
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(a, Vector3::up());
        axis = axis.normalized();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::cross(a, b);
    // Normalizing (cross, 1 + dot) yields the half-angle form without trigonometry. From x to y
    // the cross is (0, 0, 1) and d is 0, so (0, 0, 1, 1) becomes a 90 degree turn about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t) {
    return slerpUnclamped(a, b, Mathf::clamp01(t));
}

Quaternion Quaternion::slerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float d = dot(a, b);
    Quaternion end = b;
    // A negative dot means the long way round; negating one end keeps its rotation and takes the
    // short arc.
    if (d < 0.0f) {
        d = -d;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0f - t;
    float wb = t;
    // Close to d = 1 the sine nears 0 and the division loses its meaning, and rounding could push
    // d past acos()'s domain. The plain linear weights serve there.
    if (d < 0.9995f) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        wa = std::sin(wa * theta) / s;
        wb = std::sin(wb * theta) / s;
    }
    return Quaternion{wa * a.x + wb * end.x, wa * a.y + wb * end.y, wa * a.z + wb * end.z,
                      wa * a.w + wb * end.w}
        .normalized();
}

Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}

// Blends along the chord and normalizes, which is cheaper than slerp but does not turn at an even
// speed. The sign of sb selects the short way without copying b.
Quaternion Quaternion::lerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const float sb = dot(a, b) < 0.0f ? -t : t;
    const float sa = 1.0f - t;
    return Quaternion{sa * a.x + sb * b.x, sa * a.y + sb * b.y, sa * a.z + sb * b.z, sa * a.w + sb * b.w}
        .normalized();
}

// Dividing by the squared length makes this right for non-unit quaternions too. A zero one has no
// inverse and comes back unchanged.
Quaternion Quaternion::inverse(const Quaternion& q) {
    const float n = dot(q, q);
    if (n == 0.0f) return q;
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

// atan2() stays accurate for small angles, where acos() of a dot near 1 would not, and it ignores
// the length of r. fabs() limits the result to [0, 180].
float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
    const Quaternion r = inverse(a) * b;
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float total = angle(from, to);
    // Avoids dividing by zero below. With 90 degrees to go and a step of 30, t is 1/3; a step past
    // the total is cut to 1.
    if (total == 0.0f) return to;
    return slerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / total));
}

Quaternion Quaternion::normalized() const {
    const float n = std::sqrt(dot(*this, *this));
    if (n < 1e-6f) return identity();
    return {x / n, y / n, z / n, w / n};
}

Vector3 Quaternion::eulerAngles() const {
    // Worked in double: near x = +-90 the two remaining angles are read from
    // terms of size cos(x), which float would drown in rounding.
    const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n == 0.0) return Vector3::zero();
    const double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    // Entries of the rotation matrix Ry(y) * Rx(x) * Rz(z).
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double m20 = 2.0 * (qx * qz - qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);

    // m02 and m22 are sin y and cos y times cos x, so this root is |cos x|. Being non-negative, it
    // keeps ex within [-90, 90]; the angles returned may differ from those given to euler(): (120,
    // 0, 0) reads back as about (60, 180, 180), the same rotation.
    const double cosX = std::sqrt(m02 * m02 + m22 * m22);
    const double ex = std::atan2(-m12, cosX);
    double ey;
    double ez;
    if (cosX > 1e-6) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: roll and yaw share one axis, so all the turn goes to
        // yaw. With z = 0 the first column is Ry(y) * (1, 0, 0).
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    }
    constexpr double toDegrees = 180.0 / 3.14159265358979323846;
    // Angles come out in [0, 360), so a pitch of -30 reads as 330.
    return {normalizeDegrees(ex * toDegrees), normalizeDegrees(ey * toDegrees),
            normalizeDegrees(ez * toDegrees)};
}

void Quaternion::toAngleAxis(float& degrees, Vector3& axis) const {
    const Quaternion q = normalized();
    const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // With almost no turn the axis is undefined, so right stands in to keep the output a unit
    // vector.
    if (s < 1e-7f) {
        degrees = 0.0f;
        axis = Vector3::right();
        return;
    }
    // The sign of w is kept, so the angle can exceed 180: w = -0.707 with s = 0.707 gives 270
    // degrees.
    degrees = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
    axis = Vector3{q.x, q.y, q.z} / s;
}

}  // namespace arbook::engine
