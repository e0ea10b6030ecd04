/*
 * Covers the layout of 4x4 matrices, how they act on points and directions, their inverses, and
 * the projection and look-at builders. Expected results are worked out by hand or come from
 * building the same matrix another way, and are compared within a tolerance where rotation or
 * division rounds.
 */
#include "platform/core/math/matrix4x4.hpp"

#include <gtest/gtest.h>

#include "platform/core/math/near.hpp"

namespace arbook::engine {
namespace {

using testing::near;

TEST(Matrix4x4Test, StorageIsColumnMajor) {
    Matrix4x4 m = Matrix4x4::translate({1, 2, 3});
    // Indexing is (row, column) and the flat index is row + 4 * column, so (0, 3) is values[12].
    EXPECT_EQ(m(0, 3), 1.0f);
    EXPECT_EQ(m.values[12], 1.0f);
    EXPECT_EQ(m.getColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(m.getRow(0), Vector4(1, 0, 0, 1));
    m.setColumn(1, {5, 6, 7, 8});
    EXPECT_EQ(m.values[4], 5.0f);
    EXPECT_EQ(m.transpose().getRow(1), Vector4(5, 6, 7, 8));
    m.setRow(2, {9, 9, 9, 9});
    EXPECT_EQ(m.getColumn(0).z, 9.0f);
    // A default matrix is all zeros, not the identity.
    EXPECT_EQ(Matrix4x4{}, Matrix4x4::zero());
}

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
    const Matrix4x4 m = Matrix4x4::trs({1, 2, 3}, Quaternion::angleAxis(90, Vector3::up()), {2, 3, 4});
    // (1, 1, 0) scales to (2, 3, 0); a quarter turn about up sends +x to -z.
    EXPECT_TRUE(near(m.multiplyPoint({1, 1, 0}), {1, 5, 1}));
    EXPECT_TRUE(near(m.multiplyPoint3x4({1, 1, 0}), {1, 5, 1}));
    // Directions skip the translation: (2, 3, 0) turns into (0, 3, -2) and stays there.
    EXPECT_TRUE(near(m.multiplyVector({1, 1, 0}), {0, 3, -2}));
    const Vector4 h = m * Vector4{1, 1, 0, 1};
    EXPECT_TRUE(near(h.xyz(), {1, 5, 1}));
    EXPECT_NEAR(h.w, 1.0f, 1e-6f);
    // Rotation and translation leave the determinant alone, so it is the product of the scales, 2
    // * 3 * 4.
    EXPECT_NEAR(m.determinant(), 24.0f, 1e-4f);
    EXPECT_TRUE(
        near(Matrix4x4::translate({1, 2, 3}) * Matrix4x4::rotate(Quaternion::angleAxis(90, Vector3::up())) *
                 Matrix4x4::scale({2, 3, 4}),
             m));
}

TEST(Matrix4x4Test, InverseUndoesTrs) {
    // The third case mirrors through its negative scale, and the perspective one needs
    // multiplyPoint's division by w to come back to the same point.
    const Matrix4x4 cases[] = {
        Matrix4x4::identity(),
        Matrix4x4::trs({1, 2, 3}, Quaternion::euler(10, 20, 30), {2, 3, 4}),
        Matrix4x4::trs({-5, 0.5f, 100}, Quaternion::euler(300, 45, 190), {0.1f, 1, -2}),
        Matrix4x4::perspective(60, 1.5f, 0.3f, 1000),
    };
    const Vector3 p{0.7f, -1.3f, 2.9f};
    for (const Matrix4x4& m : cases) {
        const Matrix4x4 inv = m.inverse();
        EXPECT_TRUE(near(m * inv, Matrix4x4::identity(), 1e-4f));
        EXPECT_TRUE(near(inv * m, Matrix4x4::identity(), 1e-4f));
        EXPECT_TRUE(near(inv.multiplyPoint(m.multiplyPoint(p)), p, 1e-3f));
    }
    Matrix4x4 singular = Matrix4x4::identity();
    // A zero on the diagonal makes the determinant 0; inverse then returns the zero matrix, which
    // callers can test for.
    singular(2, 2) = 0;
    EXPECT_EQ(singular.determinant(), 0.0f);
    EXPECT_EQ(singular.inverse(), Matrix4x4::zero());
}

TEST(Matrix4x4Test, PerspectiveMapsFrustumOntoClipCube) {
    // 90 degrees vertically at aspect 2: the frustum is twice as wide as tall.
    const Matrix4x4 p = Matrix4x4::perspective(90, 2, 1, 101);
    // The view looks down -z, with depth -1 at the near plane and 1 at the far one. In the last
    // case, at distance 2, x is -4 / (2 * 2) = -1 and the depth is -1 + 2 * 1.01 * 0.5 = 0.01.
    const struct {
        Vector3 view;
        Vector3 ndc;
    } cases[] = {
        {{0, 0, -1}, {0, 0, -1}},
        {{0, 0, -101}, {0, 0, 1}},
        {{2, 1, -1}, {1, 1, -1}},
        {{-4, -2, -2}, {-1, -1, -1 + 2 * (101.0f / 100.0f) * (1 - 1 / 2.0f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(textForm(c.view));
        EXPECT_TRUE(near(p.multiplyPoint(c.view), c.ndc, 1e-5f));
    }
    // w receives the distance in front of the eye, which is what the perspective division divides
    // by.
    EXPECT_EQ((p * Vector4{0, 0, -7, 1}).w, 7.0f);
}

TEST(Matrix4x4Test, LookAtPlacesAndTurns) {
    const Matrix4x4 m = Matrix4x4::lookAt({1, 0, 0}, {1, 0, 5}, Vector3::up());
    // The matrix carries local space into the world: one unit along local +z lands one unit from
    // the eye towards the target.
    EXPECT_TRUE(near(m.multiplyPoint({0, 0, 1}), {1, 0, 1}));
    const Matrix4x4 side = Matrix4x4::lookAt({0, 0, 0}, {3, 0, 0}, Vector3::up());
    EXPECT_TRUE(near(side.multiplyVector(Vector3::forward()), Vector3::right()));
}

}  // namespace
}  // namespace arbook::engine
