/*
 * Checks the vector types against hand-worked values: cross products, normalizing near zero,
 * angles, interpolation, projection and damped motion. Results compared with EXPECT_EQ go through
 * the vectors' own exact equality, while rounded ones get a tolerance through near. smoothDamp
 * keeps its state in a velocity passed by reference, so a caller hands the same variable back on
 * the next frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/math/near.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/math/vector4.hpp"

namespace arbook::engine {
namespace {

using testing::near;

TEST(Vector3Test, CrossFollowsLeftHandedBasis) {
    EXPECT_EQ(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::cross(Vector3::forward(), Vector3::right()), Vector3::up());
    // The first pair with its operands swapped: the sign must flip, so forward turns into back.
    EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::right()), Vector3::back());
}

TEST(Vector3Test, NormalizedLeavesTinyVectorsAtZero) {
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_TRUE(near(Vector3(3, 0, 4).normalized(), {0.6f, 0, 0.8f}));
    // Together with the 1e-6 case above, this puts the cutoff somewhere between 1e-6 and 2e-5: a
    // length of 2e-5 must still scale up to a unit vector.
    EXPECT_TRUE(near(Vector3(2e-5f, 0, 0).normalized(), Vector3::right()));
    EXPECT_EQ(Vector2(1e-6f, 0).normalized(), Vector2::zero());
    EXPECT_EQ(Vector4(1e-6f, 0, 0, 0).normalized(), Vector4::zero());
}

TEST(Vector3Test, Angle) {
    const struct {
        Vector3 a, b;
        float degrees;
    } cases[] = {
        {Vector3::right(), Vector3::up(), 90},
        {Vector3::right(), Vector3::left(), 180},
        {{1, 1, 0}, {2, 2, 0}, 0},
        {{1, 0, 0}, {1, 1, 0}, 45},
        {{1, 0, 0}, {1, 1e-4f, 0}, 0.0057295779f},
        {Vector3::zero(), Vector3::up(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(textForm(c.a) + " " + textForm(c.b));
        // The tolerance is tighter than the 0.0057 degree case. Its cosine, about 1 - 5e-9, rounds
        // to 1 in a float, so an angle taken from a float cosine would come out as 0 and fail.
        EXPECT_NEAR(Vector3::angle(c.a, c.b), c.degrees, 1e-4f);
    }
}

TEST(Vector3Test, MoveLerpAndProject) {
    EXPECT_EQ(Vector3::moveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
    EXPECT_EQ(Vector3::moveTowards({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0));
    // lerp holds the factor 2 at 1 and stops at the end point; lerpUnclamped goes on to twice the
    // distance.
    EXPECT_EQ(Vector3::lerp({0, 0, 0}, {10, 20, 30}, 2), Vector3(10, 20, 30));
    EXPECT_EQ(Vector3::lerpUnclamped({0, 0, 0}, {10, 20, 30}, 2), Vector3(20, 40, 60));
    // The dot product is 4 * 2 = 8 and the axis has squared length 4, so the result is 8 / 4 = 2
    // times the axis. The axis need not have unit length.
    EXPECT_TRUE(near(Vector3::project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(near(Vector3::projectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5}));
    EXPECT_EQ(Vector3::project({3, 4, 5}, Vector3::zero()), Vector3::zero());
    EXPECT_EQ(Vector3::scale({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
    EXPECT_EQ(Vector3::min({1, 5, 3}, {4, 2, 6}), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3::max({1, 5, 3}, {4, 2, 6}), Vector3(4, 5, 6));
    EXPECT_FLOAT_EQ(Vector3::distance({1, 1, 1}, {4, 5, 1}), 5.0f);
    EXPECT_EQ(Vector2::moveTowards({0, 0}, {0, 10}, 4), Vector2(0, 4));
    EXPECT_EQ(Vector2::lerp({0, 0}, {2, 4}, 0.5f), Vector2(1, 2));
    EXPECT_FLOAT_EQ(Vector2::distance({0, 0}, {3, 4}), 5.0f);
}

TEST(Vector3Test, EqualityIsExactAndNanNeverEqual) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(Vector3(nan, 0, 0), Vector3(nan, 0, 0));
    EXPECT_NE(Vector3(1, 0, 0), Vector3(1.0000001f, 0, 0));
}

TEST(Vector4Test, ConvertsFromAndToVector3) {
    const Vector4 v{Vector3{1, 2, 3}, 1};
    EXPECT_EQ(v, Vector4(1, 2, 3, 1));
    EXPECT_EQ(v.xyz(), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(Vector4::dot(v, v), 15.0f);
}

TEST(Vector3Test, SmoothDampConvergesWithoutOvershoot) {
    Vector3 position{0, 0, 0};
    Vector3 velocity;
    const Vector3 target{3, 4, 0};
    for (int frame = 0; frame < 300; ++frame) {
        position = Vector3::smoothDamp(position, target, velocity, 0.3f, 1.0f / 60.0f);
        // The motion starts at the origin, so a positive dot product here means the position lies
        // beyond the target along the line of travel.
        ASSERT_LE(Vector3::dot(position - target, target), 1e-4f) << "passed the target at frame " << frame;
    }
    EXPECT_TRUE(near(position, target, 1e-3f));

    Vector3 stepVelocity;
    // One large step from rest: the position comes to about 2.63 and the velocity to about 7.37.
    EXPECT_TRUE(near(Vector3::smoothDamp({0, 0, 0}, {10, 0, 0}, stepVelocity, 1, 0.5f),
                     {10 - 20 / 2.715f, 0, 0}, 1e-4f));
    EXPECT_TRUE(near(stepVelocity, {20 / 2.715f, 0, 0}, 1e-4f));

    Vector3 rushing{200, 0, 0};
    // At speed 200 a step of 0.2 would run far past 10, so the result must land exactly on the
    // target and the velocity must drop to zero.
    EXPECT_EQ(Vector3::smoothDamp({0, 0, 0}, {10, 0, 0}, rushing, 0.2f, 0.2f), Vector3(10, 0, 0));
    EXPECT_EQ(rushing, Vector3::zero());

    Vector3 limitedVelocity;
    const Vector3 limited = Vector3::smoothDamp({0, 0, 0}, {100, 0, 0}, limitedVelocity, 0.5f, 0.1f, 2.0f);
    // The last argument caps the speed at 2; with a smooth time of 0.5 the step may cover at most
    // 1 unit, although the target is 100 away.
    EXPECT_LE(limited.x, 2.0f * 0.5f + 1e-5f);
}

}  // namespace
}  // namespace arbook::engine
