/*
 * Pins down the scalar maths helpers: wrapping, interpolation, comparisons and spring-like
 * damping. Most checks are single calls with known answers, while the damping tests also run many
 * frames in a row, passing the same velocity variable back in each time because smoothDamp keeps
 * its state there.
 */
#include "platform/core/math/mathf.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace arbook::engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(MathfTest, WrappingFunctions) {
    // Worked values: repeat(-10, 360) moves up one period to 350, not -10 as a plain remainder
    // gives. pingPong(5, 2) has period 4, so 5 acts as 1. deltaAngle(10, 350) goes the short way,
    // -20, and a half turn comes out as +180, not -180.
    const struct {
        const char* name;
        float (*f)(float, float);
        float a, b, expected;
    } cases[] = {
        {"repeat", Mathf::repeat, 370, 360, 10},         {"repeat", Mathf::repeat, -10, 360, 350},
        {"repeat", Mathf::repeat, 720, 360, 0},          {"pingPong", Mathf::pingPong, 3, 2, 1},
        {"pingPong", Mathf::pingPong, 5, 2, 1},          {"pingPong", Mathf::pingPong, 1.5f, 2, 1.5f},
        {"deltaAngle", Mathf::deltaAngle, 10, 350, -20}, {"deltaAngle", Mathf::deltaAngle, 350, 10, 20},
        {"deltaAngle", Mathf::deltaAngle, 0, 180, 180},  {"deltaAngle", Mathf::deltaAngle, 0, 540, 180},
        {"deltaAngle", Mathf::deltaAngle, 1080, 90, 90},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.f(c.a, c.b), c.expected, 1e-4f) << c.name << "(" << c.a << ", " << c.b << ")";
    }
}

TEST(MathfTest, Interpolation) {
    EXPECT_EQ(Mathf::lerp(10, 20, 1.5f), 20.0f);
    EXPECT_EQ(Mathf::lerpUnclamped(10, 20, 1.5f), 25.0f);
    EXPECT_EQ(Mathf::inverseLerp(10, 20, 15), 0.5f);
    EXPECT_EQ(Mathf::inverseLerp(10, 20, 30), 1.0f);
    // Equal ends would divide by zero; the result is 0 instead.
    EXPECT_EQ(Mathf::inverseLerp(5, 5, 7), 0.0f);
    // The short way from 350 to 10 is +20, so halfway is 350 + 10 = 360, which is not wrapped to
    // 0.
    EXPECT_NEAR(Mathf::lerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::lerpAngle(10, 350, 0.25f), 5.0f, 1e-4f);
    EXPECT_EQ(Mathf::moveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::moveTowards(0, -1, 3), -1.0f);
    EXPECT_NEAR(Mathf::moveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
    EXPECT_EQ(Mathf::smoothStep(0, 10, 0.5f), 5.0f);
    // 0.25 squared times (3 - 2 * 0.25) is 0.15625, scaled by the range of 10.
    EXPECT_NEAR(Mathf::smoothStep(0, 10, 0.25f), 1.5625f, 1e-5f);
    EXPECT_EQ(Mathf::smoothStep(0, 10, 2), 10.0f);
}

TEST(MathfTest, ComparisonsFollowIeee) {
    // NaN fails both range comparisons, so clamp hands it back unchanged.
    EXPECT_TRUE(std::isnan(Mathf::clamp(kNaN, 0, 1)));
    EXPECT_EQ(Mathf::clamp(Mathf::Infinity, 0, 1), 1.0f);
    EXPECT_EQ(Mathf::clamp(5, 0, Mathf::Infinity), 5.0f);
    EXPECT_FALSE(Mathf::approximately(kNaN, kNaN));
    EXPECT_TRUE(Mathf::approximately(1.0f, 1.0f + 1e-7f));
    // The accepted gap grows with the values: 0.5 passes at a million, while 0.0001 is too much at
    // 1.
    EXPECT_TRUE(Mathf::approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::approximately(1.0f, 1.0001f));
    EXPECT_EQ(Mathf::sign(0), 1.0f);
    EXPECT_EQ(Mathf::sign(-3), -1.0f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_NEAR(90 * Mathf::Deg2Rad * Mathf::Rad2Deg, 90.0f, 1e-5f);
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
    const float frameRates[] = {10, 30, 60, 144};
    for (const float fps : frameRates) {
        float value = 0;
        float velocity = 0;
        // Five simulated seconds at every rate, 50 frames at 10 fps and 720 at 144, so the result
        // may not depend on frame length.
        for (int frame = 0; frame < static_cast<int>(5 * fps); ++frame) {
            value = Mathf::smoothDamp(value, 10, velocity, 0.25f, 1 / fps);
            ASSERT_LE(value, 10.0f) << fps << " fps, frame " << frame;
        }
        EXPECT_NEAR(value, 10.0f, 1e-3f) << fps << " fps";
        EXPECT_NEAR(velocity, 0.0f, 1e-2f) << fps << " fps";
    }
    // Approaching from above must not dip below the target either.
    float value = 10;
    float velocity = 0;
    for (int frame = 0; frame < 200; ++frame) {
        value = Mathf::smoothDamp(value, -2, velocity, 0.1f, 1 / 30.0f);
        ASSERT_GE(value, -2.0f);
    }
}

TEST(MathfTest, SmoothDampKnownStepAndOvershootCorrection) {
    // omega = 2, x = 1: decay = 1 / 2.715.
    float velocity = 0;
    // The gap of -10 plus its damping term 2 * -10 * 0.5 = -10 makes -20; decayed and added to the
    // target it gives 10 - 20 / 2.715. Velocity starts at 0 and ends at 2 * 10 / 2.715.
    EXPECT_NEAR(Mathf::smoothDamp(0, 10, velocity, 1, 0.5f), 10 - 20 / 2.715f, 1e-4f);
    EXPECT_NEAR(velocity, 20 / 2.715f, 1e-4f);
    // Rushing in fast on a long frame would carry the spring past the target.
    float rushing = 200;
    // At 200 units a second a 0.2 s frame alone would cover 40. The value is set to the target
    // itself and the velocity cleared, hence the exact comparisons.
    EXPECT_EQ(Mathf::smoothDamp(0, 10, rushing, 0.2f, 0.2f), 10.0f);
    EXPECT_EQ(rushing, 0.0f);
}

TEST(MathfTest, SmoothDampLimitsSpeedAndSurvivesZeroFrames) {
    float velocity = 0;
    const float step = Mathf::smoothDamp(0, 100, velocity, 1, 0.1f, 5);
    EXPECT_GT(step, 0.0f);
    EXPECT_LE(step, 5.0f);

    float still = 0;
    // With a frame time of 0 a velocity worked out as distance over time would be 0 / 0, so both
    // it and the value are checked.
    EXPECT_EQ(Mathf::smoothDamp(3, 3, still, 0.2f, 0), 3.0f);
    EXPECT_EQ(still, 0.0f);
    float moving = 2;
    EXPECT_EQ(Mathf::smoothDamp(1, 3, moving, 0.2f, 0), 1.0f);
    EXPECT_FALSE(std::isnan(moving));
}

}  // namespace
}  // namespace arbook::engine
