/*
 * Runs UI transitions in a world that is stepped by hand and checks where the moved values stand
 * after each step. Transitions start through static calls on UITransitions, and the fixture's
 * reference to the world's own instance is used to count, query and cancel them. Time advances
 * only through the fixture's quarter-second steps, so the expected values follow from start,
 * target and elapsed fraction. Some cases run the separate tween engine on the same object to show
 * that it goes first in a frame and that its reset and cancel do not reach these transitions.
 */
#include "platform/tween/ui_transition.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/tween.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::TransitionEase;
using engine::UITransitions;
using engine::Vector2;
using engine::Vector3;
using engine::World;

float localX(const GameObject& go) { return go.transform().localPosition().x; }

TEST(TransitionEaseTest, MatchesKnownValues) {
    struct Row {
        TransitionEase ease;
        std::array<double, 5> at;  // x = 0, 0.25, 0.5, 0.75, 1
    };
    // Worked out in double precision from x, x²(3 − 2x) and
    // 1 + (1 − x)·sin(π(1 − x)) − (1 − x)³.
    const Row rows[] = {
        {TransitionEase::Linear, {0, 0.25, 0.5, 0.75, 1}},
        {TransitionEase::Smooth, {0, 0.15625, 0.5, 0.84375, 1}},
        {TransitionEase::Back, {0, 1.108455086, 1.375, 1.161151695, 1}},
    };
    constexpr float xs[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.ease));
        EXPECT_EQ(engine::evaluate(row.ease, 0.0f), 0.0f);
        EXPECT_EQ(engine::evaluate(row.ease, 1.0f), 1.0f);
        // The inner points allow a small tolerance because the table holds doubles while evaluate
        // takes floats. The two ends are compared exactly, so an eased value finishes on its
        // target and not just near it.
        for (int i = 1; i < 4; ++i) EXPECT_NEAR(engine::evaluate(row.ease, xs[i]), row.at[i], 2e-6) << xs[i];
        // Input outside 0 to 1 is held to the nearest end: -1 gives 0 and 2 gives 1, even for
        // Back, whose curve rises above 1 in between.
        EXPECT_EQ(engine::evaluate(row.ease, -1.0f), 0.0f);
        EXPECT_EQ(engine::evaluate(row.ease, 2.0f), 1.0f);
    }
}

class UITransitionTest : public ::testing::Test {
protected:
    void steps(int frames) {
        // 0.25 has an exact binary form, so four steps add up to exactly one second with no
        // rounding drift.
        for (int i = 0; i < frames; ++i) world.step(0.25);
    }
    World world;
    // Must stay declared after world, since members are initialised in declaration order. It also
    // means the service exists before a test body makes its first tween.
    UITransitions& kit = world.service<UITransitions>();
};

TEST_F(UITransitionTest, SlideAndResizeRunSideBySideFromTheCurrentValues) {
    auto& panel = GameObject::create("panel");
    panel.transform().setLocalPosition({2.0f, 5.0f, 0.0f});
    // The odd z of 7 shows that a scale transition, whose target has only x and y, leaves depth
    // alone.
    panel.transform().setLocalScale({1.0f, 1.0f, 7.0f});
    UITransitions::moveLocalX(panel, 6.0f, 1.0f, TransitionEase::Linear);
    UITransitions::scale(panel, {3.0f, 0.0f}, 0.5f, TransitionEase::Smooth);
    EXPECT_EQ(kit.activeCount(), 2u);
    steps(1);
    // A quarter of the way from 2 to 6: 2 + 4 * 0.25 = 3.
    EXPECT_FLOAT_EQ(localX(panel), 3.0f);
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 2.0f);  // smooth(0.5) = 0.5
    EXPECT_FLOAT_EQ(panel.transform().localScale().y, 0.5f);
    steps(1);
    EXPECT_EQ(panel.transform().localScale(), Vector3(3.0f, 0.0f, 7.0f));
    EXPECT_EQ(kit.activeCount(), 1u);
    steps(2);
    EXPECT_EQ(panel.transform().localPosition(), Vector3(6.0f, 5.0f, 0.0f));
    EXPECT_FALSE(kit.isTransitioning(panel));
}

TEST_F(UITransitionTest, NewTransitionOfTheSameValueReplacesTheRunningOne) {
    auto& panel = GameObject::create("panel");
    UITransitions::moveLocalX(panel, 10.0f, 1.0f, TransitionEase::Linear);
    UITransitions::scale(panel, {2.0f, 2.0f}, 1.0f, TransitionEase::Linear);
    steps(2);
    // After two steps x is 5, and the replacement starts from there. One step is half of its 0.5
    // s, which gives 2.5; the scale, now at three quarters, reads 1.75.
    UITransitions::moveLocalX(panel, 0.0f, 0.5f, TransitionEase::Linear);
    EXPECT_EQ(kit.activeCount(), 2u);
    steps(1);
    EXPECT_FLOAT_EQ(localX(panel), 2.5f);
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1.75f);  // the scale goes on untouched
    steps(4);
    EXPECT_EQ(localX(panel), 0.0f);
    EXPECT_EQ(kit.activeCount(), 0u);
}

// Many panels, some destroyed and some replaced mid-run: each one still ends
// on its own target.
TEST_F(UITransitionTest, DestroyedObjectsEndSilentlyAndTheRestKeepTheirTargets) {
    std::vector<GameObject*> panels;
    for (int i = 0; i < 6; ++i) {
        panels.push_back(&GameObject::create("panel"));
        UITransitions::moveLocalX(*panels.back(), static_cast<float>(i + 1), 1.0f, TransitionEase::Back);
    }
    steps(1);
    engine::Object::destroyImmediate(panels[1]);
    engine::Object::destroyImmediate(panels[3]);
    // Takes over from the running move to 5 and finishes within the next step. Of six panels, two
    // are destroyed and this one is done, which leaves three active.
    UITransitions::moveLocalX(*panels[4], -1.0f, 0.25f, TransitionEase::Smooth);
    steps(1);
    EXPECT_EQ(kit.activeCount(), 3u);
    EXPECT_EQ(localX(*panels[4]), -1.0f);
    steps(3);
    EXPECT_EQ(kit.activeCount(), 0u);
    for (int i : {0, 2, 5}) EXPECT_EQ(localX(*panels[i]), static_cast<float>(i + 1)) << i;
    EXPECT_EQ(localX(*panels[4]), -1.0f);
}

TEST_F(UITransitionTest, AdvancesAfterTheTweenEngineEvenWhenMadeFirst) {
    auto& panel = GameObject::create("panel");
    engine::Tween::moveLocalX(panel, 100.0f, 1.0f);
    UITransitions::moveLocalX(panel, 4.0f, 1.0f, TransitionEase::Linear);
    // Both movers write x in this step. The result is 0 + 4 * 0.25 = 1, so the transition wrote
    // last and counted from the x it saw when it was made.
    steps(1);
    EXPECT_FLOAT_EQ(localX(panel), 1.0f);
}

struct SlidesInOnFirstUpdate : engine::Behaviour {
    void update() override {
        // Starts the slide once only. Restarting it in the second update would begin again from 1
        // and give 1 + 3 * 0.25 = 1.75 instead of the 2 expected below.
        if (engine::Time::frameCount() != 0) return;
        UITransitions::moveLocalX(gameObject(), 4.0f, 1.0f, TransitionEase::Linear);
    }
};

// The kit is its own library: the tween engine's reset and cancel leave it
// alone, and a transition made in an update moves in that frame.
TEST_F(UITransitionTest, StartsInTheFrameItIsMadeAndIgnoresTheTweenEnginesResetAndCancel) {
    auto& panel = GameObject::create("panel");
    panel.addComponent<SlidesInOnFirstUpdate>();
    steps(1);
    EXPECT_FLOAT_EQ(localX(panel), 1.0f);
    engine::Tween::reset();
    engine::Tween::cancel(panel);
    steps(1);
    EXPECT_FLOAT_EQ(localX(panel), 2.0f);
}

TEST_F(UITransitionTest, CancelStopsWhereItIsAndZeroDurationLandsNextStep) {
    auto& panel = GameObject::create("panel");
    UITransitions::moveLocalX(panel, 4.0f, 1.0f, TransitionEase::Linear);
    steps(1);
    // Cancelling neither jumps to the target nor goes back to the start: x stays at 1 through the
    // next two steps.
    kit.cancel(panel);
    steps(2);
    EXPECT_FLOAT_EQ(localX(panel), 1.0f);

    // A zero duration is still a pending transition. Nothing changes during the call, and the next
    // step puts the scale on its target.
    UITransitions::scale(panel, {0.5f, 0.5f}, 0.0f, TransitionEase::Back);
    EXPECT_TRUE(kit.isTransitioning(panel));
    EXPECT_EQ(panel.transform().localScale(), Vector3::one());
    steps(1);
    EXPECT_EQ(panel.transform().localScale(), Vector3(0.5f, 0.5f, 1.0f));
}

}  // namespace
}  // namespace arbook
