#pragma once
// 4x4 single-precision matrix acting on column vectors (M * v), stored column
// by column; m(row, col) reads or writes one element.
//
// trs(t, r, s) scales first, then rotates, then translates.
// perspective() builds the usual OpenGL-style projection: view space looks
// down -z (so a camera's world-to-view matrix flips the engine's forward +z),
// and clip z runs from -w at the near plane to +w at the far plane.
#include <array>

#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/math/vector4.hpp"

namespace arbook::engine {

struct Matrix4x4 {
    // Column-major: element (row, col) lives at values[col * 4 + row].
    std::array<float, 16> values{};

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : values{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w,
                 c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    friend constexpr bool operator==(const Matrix4x4&, const Matrix4x4&) = default;

    constexpr float& operator()(int row, int col) { return values[static_cast<unsigned>(col * 4 + row)]; }
    constexpr float operator()(int row, int col) const {
        return values[static_cast<unsigned>(col * 4 + row)];
    }

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() {
        return {{1.0f, 0.0f, 0.0f, 0.0f},
                {0.0f, 1.0f, 0.0f, 0.0f},
                {0.0f, 0.0f, 1.0f, 0.0f},
                {0.0f, 0.0f, 0.0f, 1.0f}};
    }
    static Matrix4x4 translate(const Vector3& t);
    static Matrix4x4 rotate(const Quaternion& q);
    static Matrix4x4 scale(const Vector3& s);
    static Matrix4x4 trs(const Vector3& t, const Quaternion& r, const Vector3& s);
    // fovDegrees is the full vertical field of view; aspect is width / height.
    static Matrix4x4 perspective(float fovDegrees, float aspect, float zNear, float zFar);
    // Object-to-world transform of something standing at from with its +z
    // facing to and its +y as close to up as possible (not a view matrix).
    static Matrix4x4 lookAt(const Vector3& from, const Vector3& to, const Vector3& up);

    Vector4 getColumn(int col) const;
    Vector4 getRow(int row) const;
    void setColumn(int col, const Vector4& v);
    void setRow(int row, const Vector4& v);

    float determinant() const;
    // The zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;

    // Full projective transform of the point, divided by the resulting w.
    Vector3 multiplyPoint(const Vector3& p) const;
    // Affine transform of the point; the bottom row is ignored.
    Vector3 multiplyPoint3x4(const Vector3& p) const;
    // Direction transform: the upper 3x3 only, no translation.
    Vector3 multiplyVector(const Vector3& v) const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, const Vector4& v);

}  // namespace arbook::engine
