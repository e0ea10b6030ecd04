/*
 * Builds transforms and projections, multiplies and inverts them, and applies them to points and
 * directions. Elements are reached through m(row, col), so the code here does not depend on the
 * storage order. A translation sits in column 3, which is what separates the point functions from
 * the direction one. The determinant and the inverse both start from the same set of 2x2 minors.
 */
#include "platform/core/math/matrix4x4.hpp"

#include <cmath>

#include "platform/core/math/mathf.hpp"

namespace arbook::engine {

// Each cell is a row of a times a column of b. With column vectors, a * b applies b first and then
// a, so swapping the operands changes the result.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            r(row, col) =
                a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
        }
    }
    return r;
}

// v.w scales the translation column: 1 moves a point, 0 leaves a direction unmoved.
Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z + m(0, 3) * v.w,
            m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z + m(1, 3) * v.w,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z + m(2, 3) * v.w,
            m(3, 0) * v.x + m(3, 1) * v.y + m(3, 2) * v.z + m(3, 3) * v.w};
}

Matrix4x4 Matrix4x4::translate(const Vector3& t) {
    Matrix4x4 m = identity();
    m(0, 3) = t.x;
    m(1, 3) = t.y;
    m(2, 3) = t.z;
    return m;
}

// Expects a unit quaternion and does not normalize it; another length gives a matrix that is not a
// pure rotation. A quarter turn about y has yy = wy = 0.5, so m(0, 0) = 0, m(0, 2) = 1 and m(2, 0)
// = -1: +z goes to +x.
Matrix4x4 Matrix4x4::rotate(const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 m = identity();
    m(0, 0) = 1.0f - 2.0f * (yy + zz);
    m(0, 1) = 2.0f * (xy - wz);
    m(0, 2) = 2.0f * (xz + wy);
    m(1, 0) = 2.0f * (xy + wz);
    m(1, 1) = 1.0f - 2.0f * (xx + zz);
    m(1, 2) = 2.0f * (yz - wx);
    m(2, 0) = 2.0f * (xz - wy);
    m(2, 1) = 2.0f * (yz + wx);
    m(2, 2) = 1.0f - 2.0f * (xx + yy);
    return m;
}

Matrix4x4 Matrix4x4::scale(const Vector3& s) {
    Matrix4x4 m;
    m(0, 0) = s.x;
    m(1, 1) = s.y;
    m(2, 2) = s.z;
    // The matrix starts as all zeros, so this corner must be set for w to survive.
    m(3, 3) = 1.0f;
    return m;
}

// Multiplying the rotation's columns by the factors equals rotate(r) * scale(s) without a full
// product. With t = (5, 0, 0), no rotation and scale 2, the point (1, 0, 0) lands on 2 + 5 = 7 in
// x.
Matrix4x4 Matrix4x4::trs(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4x4 m = rotate(r);
    const float factors[3] = {s.x, s.y, s.z};
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) m(row, col) *= factors[col];
    }
    m(0, 3) = t.x;
    m(1, 3) = t.y;
    m(2, 3) = t.z;
    return m;
}

// Needs a non-zero aspect and zNear different from zFar, as both are divided by. With near 1 and
// far 3, m(2, 2) = -2 and m(2, 3) = -3: z = -1 gives clip z -1 with w 1, and z = -3 gives 3 with w
// 3, the two ends of the depth range.
Matrix4x4 Matrix4x4::perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    const float depth = zNear - zFar;
    Matrix4x4 m;
    m(0, 0) = f / aspect;
    m(1, 1) = f;
    m(2, 2) = (zFar + zNear) / depth;
    m(2, 3) = 2.0f * zFar * zNear / depth;
    // Copies -z into w, so the later division by w shrinks distant things. m(3, 3) stays 0.
    m(3, 2) = -1.0f;
    return m;
}

// When from and to coincide, lookRotation() gives the identity and only the translation remains.
Matrix4x4 Matrix4x4::lookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    Matrix4x4 m = rotate(Quaternion::lookRotation(to - from, up));
    m(0, 3) = from.x;
    m(1, 3) = from.y;
    m(2, 3) = from.z;
    return m;
}

Vector4 Matrix4x4::getColumn(int col) const {
    const Matrix4x4& m = *this;
    return {m(0, col), m(1, col), m(2, col), m(3, col)};
}

Vector4 Matrix4x4::getRow(int row) const {
    const Matrix4x4& m = *this;
    return {m(row, 0), m(row, 1), m(row, 2), m(row, 3)};
}

void Matrix4x4::setColumn(int col, const Vector4& v) {
    Matrix4x4& m = *this;
    m(0, col) = v.x;
    m(1, col) = v.y;
    m(2, col) = v.z;
    m(3, col) = v.w;
}

void Matrix4x4::setRow(int row, const Vector4& v) {
    Matrix4x4& m = *this;
    m(row, 0) = v.x;
    m(row, 1) = v.y;
    m(row, 2) = v.z;
    m(row, 3) = v.w;
}

namespace {

// The 2x2 minors of the top two and bottom two rows, shared by the
// determinant and the inverse (Laplace expansion by complementary minors).
struct Minors {
    // Both arrays use the same column pairs in order: 01, 02, 03, 12, 13, 23. s holds rows 0 and
    // 1, c holds rows 2 and 3, so s[i] and c[5 - i] cover complementary columns.
    float s[6];
    float c[6];
};

Minors minorsOf(const Matrix4x4& m) {
    Minors r{};
    r.s[0] = m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1);
    r.s[1] = m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2);
    r.s[2] = m(0, 0) * m(1, 3) - m(1, 0) * m(0, 3);
    r.s[3] = m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2);
    r.s[4] = m(0, 1) * m(1, 3) - m(1, 1) * m(0, 3);
    r.s[5] = m(0, 2) * m(1, 3) - m(1, 2) * m(0, 3);
    r.c[5] = m(2, 2) * m(3, 3) - m(3, 2) * m(2, 3);
    r.c[4] = m(2, 1) * m(3, 3) - m(3, 1) * m(2, 3);
    r.c[3] = m(2, 1) * m(3, 2) - m(3, 1) * m(2, 2);
    r.c[2] = m(2, 0) * m(3, 3) - m(3, 0) * m(2, 3);
    r.c[1] = m(2, 0) * m(3, 2) - m(3, 0) * m(2, 2);
    r.c[0] = m(2, 0) * m(3, 1) - m(3, 0) * m(2, 1);
    return r;
}

// Each product pairs a top minor with the bottom minor of the other two columns. The signs follow
// the column permutation, so they must stay tied to the index order in Minors.
float determinantOf(const Minors& n) {
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
           n.s[5] * n.c[0];
}

}  // namespace

float Matrix4x4::determinant() const { return determinantOf(minorsOf(*this)); }

Matrix4x4 Matrix4x4::inverse() const {
    const Matrix4x4& a = *this;
    const Minors n = minorsOf(a);
    const float det = determinantOf(n);
    // Only an exact zero counts as singular; a nearly singular matrix is still inverted and can
    // give very large elements.
    if (det == 0.0f) return zero();
    const float k = 1.0f / det;
    const float* s = n.s;
    const float* c = n.c;
    Matrix4x4 b;
    // This is the adjugate divided by the determinant. Columns 0 and 1 of the result use the
    // bottom minors c, columns 2 and 3 the top minors s. For scale (2, 4, 5), det is 40 and this
    // element is 4 * 5 / 40 = 0.5.
    b(0, 0) = (a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3]) * k;
    b(0, 1) = (-a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3]) * k;
    b(0, 2) = (a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3]) * k;
    b(0, 3) = (-a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]) * k;

    b(1, 0) = (-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1]) * k;
    b(1, 1) = (a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1]) * k;
    b(1, 2) = (-a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1]) * k;
    b(1, 3) = (a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]) * k;

    b(2, 0) = (a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0]) * k;
    b(2, 1) = (-a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0]) * k;
    b(2, 2) = (a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0]) * k;
    b(2, 3) = (-a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]) * k;

    b(3, 0) = (-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0]) * k;
    b(3, 1) = (a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0]) * k;
    b(3, 2) = (-a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0]) * k;
    b(3, 3) = (a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]) * k;
    return b;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 t;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) t(col, row) = (*this)(row, col);
    }
    return t;
}

// For an affine matrix r.w is 1 and the result matches multiplyPoint3x4(). A projection needs the
// division, since its w varies with depth.
Vector3 Matrix4x4::multiplyPoint(const Vector3& p) const {
    const Vector4 r = *this * Vector4{p, 1.0f};
    return Vector3{r.x, r.y, r.z} / r.w;
}

Vector3 Matrix4x4::multiplyPoint3x4(const Vector3& p) const {
    const Matrix4x4& m = *this;
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
            m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
            m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
}

// The result is not normalized: a matrix that scales by 2 doubles the length of v.
Vector3 Matrix4x4::multiplyVector(const Vector3& v) const {
    const Matrix4x4& m = *this;
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}

}  // namespace arbook::engine
