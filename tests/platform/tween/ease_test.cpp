/*
 * Checks evaluate, which turns a curve and a time into an eased value, in two ways: against tables
 * of known numbers, and against properties that hold for whole groups of curves. The property
 * tests walk the enum by index through easeAt, so they depend on the enumerators running from 0
 * without gaps up to easeCount, and the mirror test also on their order. The helpers overshoots
 * and bounces sort the curves by shape for the range test. The tests share constant data alone, so
 * they can run in any order.
 */
#include "platform/tween/ease.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace arbook {
namespace {

using engine::Ease;
using engine::easeCount;
using engine::evaluate;

Ease easeAt(int i) { return static_cast<Ease>(i); }

// One row per curve. The five values pair by index with the times in ts of the test below, so both
// lists must change together.
struct KnownValues {
    Ease ease;
    std::array<double, 5> at;  // t = 0, 0.25, 0.5, 0.75, 1
};

// Worked out in double precision from the textbook form of each curve.
constexpr KnownValues known[] = {
    {Ease::Linear, {0, 0.25, 0.5, 0.75, 1}},
    {Ease::InQuad, {0, 0.0625, 0.25, 0.5625, 1}},
    {Ease::OutQuad, {0, 0.4375, 0.75, 0.9375, 1}},
    {Ease::InOutQuad, {0, 0.125, 0.5, 0.875, 1}},
    {Ease::InCubic, {0, 0.015625, 0.125, 0.421875, 1}},
    {Ease::OutCubic, {0, 0.578125, 0.875, 0.984375, 1}},
    {Ease::InOutCubic, {0, 0.0625, 0.5, 0.9375, 1}},
    {Ease::InQuart, {0, 0.00390625, 0.0625, 0.31640625, 1}},
    {Ease::OutQuart, {0, 0.68359375, 0.9375, 0.99609375, 1}},
    {Ease::InOutQuart, {0, 0.03125, 0.5, 0.96875, 1}},
    {Ease::InQuint, {0, 0.0009765625, 0.03125, 0.237304688, 1}},
    {Ease::OutQuint, {0, 0.762695312, 0.96875, 0.999023438, 1}},
    {Ease::InOutQuint, {0, 0.015625, 0.5, 0.984375, 1}},
    {Ease::InSine, {0, 0.0761204675, 0.292893219, 0.617316568, 1}},
    {Ease::OutSine, {0, 0.382683432, 0.707106781, 0.923879533, 1}},
    {Ease::InOutSine, {0, 0.146446609, 0.5, 0.853553391, 1}},
    {Ease::InExpo, {0, 0.00552427173, 0.03125, 0.176776695, 1}},
    {Ease::OutExpo, {0, 0.823223305, 0.96875, 0.994475728, 1}},
    {Ease::InOutExpo, {0, 0.015625, 0.5, 0.984375, 1}},
    {Ease::InCirc, {0, 0.0317541634, 0.133974596, 0.338562172, 1}},
    {Ease::OutCirc, {0, 0.661437828, 0.866025404, 0.968245837, 1}},
    {Ease::InOutCirc, {0, 0.0669872981, 0.5, 0.933012702, 1}},
    {Ease::InBack, {0, -0.0641365625, -0.0876975, 0.182590312, 1}},
    {Ease::OutBack, {0, 0.817409688, 1.0876975, 1.06413656, 1}},
    {Ease::InOutBack, {0, -0.0996818437, 0.5, 1.09968184, 1}},
    {Ease::InElastic, {0, -0.00552427173, -0.015625, 0.0883883476, 1}},
    {Ease::OutElastic, {0, 0.911611652, 1.015625, 1.00552427, 1}},
    {Ease::InOutElastic, {0, 0.0119694444, 0.5, 0.988030556, 1}},
    {Ease::InBounce, {0, 0.02734375, 0.234375, 0.52734375, 1}},
    {Ease::OutBounce, {0, 0.47265625, 0.765625, 0.97265625, 1}},
    {Ease::InOutBounce, {0, 0.1171875, 0.5, 0.8828125, 1}},
};

TEST(EaseTest, MatchesKnownValuesOfEveryCurve) {
    // A curve added to the enum without a row here stops the build. The check compares counts, so
    // a curve listed twice in place of another would still pass it.
    static_assert(std::size(known) == easeCount);
    constexpr float ts[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (const auto& row : known) {
        SCOPED_TRACE(engine::easeName(row.ease));
        for (int i = 0; i < 5; ++i) {
            // The ends are compared without tolerance, because a tween has to land on its target
            // value itself. The inner points allow 3e-6 for float rounding against the double
            // values in the table.
            if (i == 0 || i == 4)
                EXPECT_EQ(evaluate(row.ease, ts[i]), row.at[i]);  // the ends are exact
            else
                EXPECT_NEAR(evaluate(row.ease, ts[i]), row.at[i], 3e-6) << "t=" << ts[i];
        }
    }
}

// The curves the menus name, sampled finely. The elastic rows pin Penner's
// defaults: period 0.3 puts the first peak at t = 0.15 (1 + 2^-1.5) and
// amplitude 1 makes t = 0.1 read 1.25; InOutElastic's period is 0.45.
TEST(EaseTest, CurvesTheMenusUseMatchFinerTables) {
    struct Row {
        Ease ease;
        float t;
        double value;
    };
    // The cubic rows can be worked by hand: OutCubic at 0.1 is 1 - 0.9³ = 0.271, and InOutCubic at
    // 0.6 is 1 - 4 · 0.4³ = 0.744.
    constexpr Row rows[] = {
        {Ease::OutCubic, 0.1f, 0.271},
        {Ease::OutCubic, 0.3f, 0.657},
        {Ease::OutCubic, 0.6f, 0.936},
        {Ease::OutCubic, 0.9f, 0.999},
        {Ease::InOutCubic, 0.1f, 0.004},
        {Ease::InOutCubic, 0.3f, 0.108},
        {Ease::InOutCubic, 0.6f, 0.744},
        {Ease::InOutCubic, 0.9f, 0.996},
        {Ease::OutElastic, 0.05f, 0.646446609},
        {Ease::OutElastic, 0.1f, 1.25},
        {Ease::OutElastic, 0.15f, 1.353553391},
        {Ease::OutElastic, 0.2f, 1.125},
        {Ease::OutElastic, 0.3f, 0.875},
        {Ease::OutElastic, 0.4f, 1.03125},
        {Ease::OutElastic, 0.6f, 0.984375},
        {Ease::OutElastic, 0.9f, 0.998046875},
        {Ease::InOutElastic, 0.1f, 0.000339157},
        {Ease::InOutElastic, 0.3f, 0.023938889},
        {Ease::InOutElastic, 0.4f, -0.117461578},
        {Ease::InOutElastic, 0.6f, 1.117461578},
        {Ease::InOutElastic, 0.9f, 0.999660843},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(evaluate(row.ease, row.t), row.value, 3e-6)
            << engine::easeName(row.ease) << " t=" << row.t;
    // Compared as floats without tolerance; the double 0.3 would not equal the float constant.
    EXPECT_EQ(engine::ease_constants::elasticPeriod, 0.3f);
    EXPECT_EQ(engine::ease_constants::elasticAmplitude, 1.0f);
}

TEST(EaseTest, InputOutsideTheRunIsClampedToItsEnds) {
    for (int i = 0; i < easeCount; ++i) {
        SCOPED_TRACE(engine::easeName(easeAt(i)));
        EXPECT_EQ(evaluate(easeAt(i), -0.5f), 0.0f);
        EXPECT_EQ(evaluate(easeAt(i), 1.5f), 1.0f);
        // NaN fails every ordered comparison, so a plain range check could let it through; it has
        // to read as the start of the run.
        EXPECT_EQ(evaluate(easeAt(i), std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

// A new curve that leaves [0, 1] must be added here, or the default case makes the range test hold
// it to the unit range.
bool overshoots(Ease e) {
    switch (e) {
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
            return true;
        default:
            return false;
    }
}

bool bounces(Ease e) { return e == Ease::InBounce || e == Ease::OutBounce || e == Ease::InOutBounce; }

// Bounces stay inside [0, 1] but dip between bounces; the rest rise steadily.
TEST(EaseTest, OnlyBackAndElasticLeaveTheUnitRangeAndOnlyBouncesDip) {
    constexpr int samples = 2000;
    for (int i = 0; i < easeCount; ++i) {
        const Ease e = easeAt(i);
        SCOPED_TRACE(engine::easeName(e));
        float previous = 0.0f;
        // Low and high start at the ends of the unit range, so they move only when a sample leaves
        // it.
        float low = 0.0f;
        float high = 1.0f;
        bool rising = true;
        // Starts at 1 because previous already holds the value at t = 0.
        for (int k = 1; k <= samples; ++k) {
            const float v = evaluate(e, static_cast<float>(k) / samples);
            // Equal neighbours still count as rising, but there is no tolerance: one sample a
            // rounding step below the last clears the flag for good.
            rising = rising && v >= previous;
            low = std::min(low, v);
            high = std::max(high, v);
            previous = v;
        }
        if (overshoots(e)) {
            // One side is enough: at t = 0.5 InBack is about -0.088 and does not pass 1, while
            // OutBack reaches about 1.088 there and does not go below 0.
            EXPECT_TRUE(low < -0.01f || high > 1.01f);
            continue;
        }
        EXPECT_GE(low, 0.0f);
        EXPECT_LE(high, 1.0f);
        // Works both ways: a bounce that never dips fails just like a steady curve that does.
        EXPECT_EQ(rising, !bounces(e));
    }
}

// Out curves are In curves played backwards, and InOut curves are symmetric
// about the middle; both hold for every family.
TEST(EaseTest, OutMirrorsInAndInOutIsPointSymmetric) {
    // Index 0 is skipped as the curve without a family; after it come In, Out and InOut in threes.
    // With 31 curves the last family starts at 28 and ends at 30.
    for (int family = 1; family + 2 < easeCount; family += 3) {
        const Ease in = easeAt(family), out = easeAt(family + 1), inOut = easeAt(family + 2);
        SCOPED_TRACE(engine::easeName(in));
        for (int k = 0; k <= 40; ++k) {
            const float t = static_cast<float>(k) / 40;
            // For example OutQuad at 0.25 is 0.4375, which is 1 minus InQuad at 0.75, 1 - 0.5625.
            EXPECT_NEAR(evaluate(out, t), 1.0f - evaluate(in, 1.0f - t), 2e-5) << "t=" << t;
            EXPECT_NEAR(evaluate(inOut, t) + evaluate(inOut, 1.0f - t), 1.0f, 2e-5) << "t=" << t;
        }
    }
}

}  // namespace
}  // namespace arbook
