/*
 * Fixes the conventions of the rotation type and its edge cases: handedness, order of products and
 * Euler angles, look and from-to rotations, blending and stepping. Results are mostly judged by
 * what they do to vectors or by angles between rotations, not by components, because a quaternion
 * and its negative are the same rotation. Tables of cases use the unit axes, whose images under
 * quarter turns are easy to check by hand.
 */
#include "platform/core/math/quaternion.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/math/near.hpp"

namespace arbook::engine {
namespace {

using testing::near;
using testing::sameRotation;

const Vector3 kRight = Vector3::right();
const Vector3 kUp = Vector3::up();
const Vector3 kForward = Vector3::forward();

struct TurnCase {
    float degrees;
    Vector3 axis;
    Vector3 input;
    Vector3 expected;
};

TEST(QuaternionTest, QuarterTurnsFollowLeftHandedConvention) {
    const TurnCase cases[] = {
        {90, kUp, kForward, kRight},
        {90, kRight, kForward, -kUp},
        {90, kForward, kRight, kUp},
        {90, kUp, kRight, -kForward},
        {90, kRight, kUp, kForward},
        {90, kForward, kUp, -kRight},
        {-90, kUp, kForward, -kRight},
        {180, kUp, kForward, -kForward},
        {90, Vector3{0, 5, 0}, kForward, kRight},  // axis length does not matter
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(textForm(c.degrees) + " about " + textForm(c.axis) + " on " + textForm(c.input));
        const Quaternion q = Quaternion::angleAxis(c.degrees, c.axis);
        EXPECT_TRUE(near(q * c.input, c.expected));
        // The same turn is built as a quaternion, as a matrix and from Euler angles, so that the
        // three cannot drift apart in sign or handedness.
        EXPECT_TRUE(near(Matrix4x4::rotate(q).multiplyVector(c.input), c.expected));
        const Vector3 a = c.axis.normalized();
        // Works because each case turns about a single coordinate axis: {0, 5, 0} normalises to
        // (0, 1, 0), giving Euler angles of (0, 90, 0). A slanted axis could not be written this
        // way.
        EXPECT_TRUE(near(Quaternion::euler(a * c.degrees) * c.input, c.expected));
    }
}

TEST(QuaternionTest, ProductAppliesRightOperandFirst) {
    const Quaternion yaw = Quaternion::angleAxis(90, kUp);
    const Quaternion pitch = Quaternion::angleAxis(90, kRight);
    // Pitch first takes forward to down, which yaw about up leaves alone. In the other order yaw
    // takes forward to right, which pitch about right leaves alone.
    EXPECT_TRUE(near((yaw * pitch) * kForward, -kUp));
    EXPECT_TRUE(near((pitch * yaw) * kForward, kRight));
    EXPECT_TRUE(near((yaw * pitch) * kForward, yaw * (pitch * kForward)));
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    struct Case {
        Vector3 angles;
        Vector3 input;
        Vector3 expected;
    };
    // Each case has one zero angle, so it tests the order of the other two. In the first, Z takes
    // right to up and X then takes up to forward; with X first, right would not move and would end
    // at up.
    const Case cases[] = {
        {{90, 0, 90}, kRight, kForward},
        {{0, 90, 90}, kRight, kUp},
        {{90, 90, 0}, kForward, -kUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(textForm(c.angles));
        EXPECT_TRUE(near(Quaternion::euler(c.angles) * c.input, c.expected));
    }
}

// The range is half open, so 360 has to come back as 0; NaN fails too.
bool isCanonical(float degrees) { return degrees >= 0.0f && degrees < 360.0f; }

struct EulerCase {
    Vector3 angles;
    bool expectSameAngles;  // false where several angle sets name the rotation
    Vector3 expectedAngles;
};

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    // At a pitch of 90 or 270 yaw and roll turn about the same line, so roll is reported as 0 and
    // yaw takes both: 30 - 40 = -10, written 350, and 10 + 20 = 30. A pitch such as 180 can also
    // be written (0, 180, 180), so there only the rotation is compared.
    const EulerCase cases[] = {
        {{0, 0, 0}, true, {0, 0, 0}},
        {{10, 20, 30}, true, {10, 20, 30}},
        {{350, 10, 0}, true, {350, 10, 0}},
        {{-10, -20, -30}, true, {350, 340, 330}},
        {{10, 350, 340}, true, {10, 350, 340}},
        {{45, 135, 225}, true, {45, 135, 225}},
        {{0, 360, 720}, true, {0, 0, 0}},
        {{90, 30, 0}, true, {90, 30, 0}},
        {{90, 30, 40}, true, {90, 350, 0}},   // gimbal lock: yaw - roll
        {{270, 10, 20}, true, {270, 30, 0}},  // gimbal lock: yaw + roll
        {{-90, 45, 0}, true, {270, 45, 0}},
        {{89.99f, 30, 40}, false, {}},
        {{90.0001f, 200, 10}, false, {}},
        {{180, 0, 0}, false, {}},
        {{135, 20, 70}, false, {}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(textForm(c.angles));
        const Quaternion q = Quaternion::euler(c.angles);
        const Vector3 e = q.eulerAngles();
        EXPECT_TRUE(isCanonical(e.x) && isCanonical(e.y) && isCanonical(e.z)) << textForm(e);
        const Quaternion back = Quaternion::euler(e);
        // Three axes mapped alike prove the same rotation even if the rebuilt quaternion has the
        // opposite sign.
        for (const Vector3& v : {kRight, kUp, kForward}) EXPECT_TRUE(near(back * v, q * v, 1e-4f));
        if (c.expectSameAngles) {
            EXPECT_TRUE(near(e, c.expectedAngles, 1e-3f)) << textForm(e);
        }
    }
}

TEST(QuaternionTest, LookRotationOfTheSixAxes) {
    const Vector3 axes[] = {kRight, -kRight, kUp, -kUp, kForward, -kForward};
    for (const Vector3& dir : axes) {
        SCOPED_TRACE(textForm(dir));
        const Quaternion q = Quaternion::lookRotation(dir);
        EXPECT_NEAR(Quaternion::dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(near(q * kForward, dir));
        // Looking straight up or down is parallel to the default up direction, which leaves the
        // roll open; only level directions must keep up as up.
        if (dir.y == 0.0f) {
            EXPECT_TRUE(near(q * kUp, kUp));
        }
    }
    // A zero direction gives the identity instead of a division by zero length.
    EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());
    const Quaternion rolled = Quaternion::lookRotation(kForward, kRight);
    EXPECT_TRUE(near(rolled * kForward, kForward));
    EXPECT_TRUE(near(rolled * kUp, kRight));
    // Up is only a hint: it need not be perpendicular to forward or unit length.
    const Quaternion tilted = Quaternion::lookRotation({1, 0, 1}, {0, 3, -3});
    EXPECT_TRUE(near(tilted * kForward, Vector3{1, 0, 1}.normalized()));
    // The part of the hint along forward is taken out: (0, 3, -3) less (-1.5, 0, -1.5) leaves
    // (1.5, 3, -1.5), then made unit length.
    EXPECT_TRUE(near(tilted * kUp, Vector3{1.5f, 3, -1.5f}.normalized()));
}

TEST(QuaternionTest, FromToRotation) {
    // Opposite vectors have a zero cross product and so no single turning axis. Any perpendicular
    // one will do, so the checks ask for unit length, the right end direction and a half turn, but
    // not for a particular axis.
    const std::pair<Vector3, Vector3> cases[] = {
        {kForward, kRight},     {kRight, kUp},          {kUp, -kUp},
        {kRight, -kRight},      {kForward, -kForward},  {{1, 2, 3}, {-1, -2, -3}},
        {{0, 0, 5}, {3, 0, 0}}, {{1, 1, 0}, {1, 1, 0}},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(textForm(from) + " -> " + textForm(to));
        const Quaternion q = Quaternion::fromToRotation(from, to);
        EXPECT_NEAR(Quaternion::dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(near(q * from.normalized(), to.normalized()));
        // The turn must also be the shortest one, with no extra twist about the target.
        EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), q), Vector3::angle(from, to), 1e-3f);
    }
    EXPECT_EQ(Quaternion::fromToRotation(Vector3::zero(), kUp), Quaternion::identity());
}

TEST(QuaternionTest, SlerpAndLerp) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::angleAxis(90, kUp);
    const Quaternion half = Quaternion::angleAxis(45, kUp);
    EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, 0.5f), half));
    EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, 0.25f), Quaternion::angleAxis(22.5f, kUp)));
    // lerp is compared only at the midpoint, where symmetry makes it agree with slerp; elsewhere
    // its angle does not grow evenly.
    EXPECT_TRUE(sameRotation(Quaternion::lerp(a, b, 0.5f), half));
    // -b is the same rotation; both blends take the short way.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(sameRotation(Quaternion::slerp(a, negB, 0.5f), half));
    EXPECT_TRUE(sameRotation(Quaternion::lerp(a, negB, 0.5f), half));
    // slerp holds the factor within 0 to 1, while slerpUnclamped carries on past the end: twice 90
    // degrees is 180.
    EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, 2.0f), b));
    EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, -1.0f), a));
    EXPECT_TRUE(sameRotation(Quaternion::slerpUnclamped(a, b, 2.0f), Quaternion::angleAxis(180, kUp)));
    // Equal ends have no angle between them, where dividing by its sine would give NaN.
    EXPECT_TRUE(sameRotation(Quaternion::slerp(b, b, 0.3f), b));
}

TEST(QuaternionTest, AngleInverseAndAxis) {
    const Quaternion q = Quaternion::angleAxis(30, {1, 1, 0});
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), q), 30.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-3f);
    // For so small a turn a float dot product rounds to 1, and an arc cosine of it would give 0
    // degrees, outside the tolerance.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::angleAxis(0.01f, kUp)), 0.01f, 1e-4f);
    // The angle is the short way round: 360 - 270 = 90.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::angleAxis(270, kUp)), 90.0f, 1e-3f);
    EXPECT_TRUE(sameRotation(Quaternion::inverse(q) * q, Quaternion::identity()));

    float degrees = 0;
    Vector3 axis;
    Quaternion::angleAxis(120, {0, 0, 2}).toAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 120.0f, 1e-3f);
    EXPECT_TRUE(near(axis, kForward));
    // Only the angle is checked here, since a rotation by 0 has no axis of its own.
    Quaternion::identity().toAngleAxis(degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    EXPECT_EQ(Quaternion{}, Quaternion::identity());
    // Zero length cannot be scaled to 1, so normalising falls back to the identity.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
}

TEST(QuaternionTest, RotateTowardsStepsWithoutPassing) {
    const Quaternion from = Quaternion::identity();
    const Quaternion to = Quaternion::angleAxis(90, kUp);
    const Quaternion step = Quaternion::rotateTowards(from, to, 30);
    EXPECT_NEAR(Quaternion::angle(from, step), 30.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::angle(step, to), 60.0f, 1e-3f);
    // A step larger than the 90 degrees left ends on the target instead of turning past it.
    EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(from, to, 500), to));
}

}  // namespace
}  // namespace arbook::engine
