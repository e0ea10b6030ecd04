// Root motion: what the root's curves moved this frame, who applies it, and
// where the root-motion moment falls in the frame.
#include <gtest/gtest.h>

#include "platform/anim/anim_fixture.hpp"
#include "platform/core/reflection.hpp"
#include "support/call_recorder.hpp"

namespace arbook::anim_test {
namespace {

// Takes over the root's movement and notes the moment.
class Mover : public engine::Behaviour, public engine::AnimatorMoveHandler {
public:
    // Sum of the deltas seen by the handler. The root itself is left alone, so the test can tell
    // the reported motion from an applied one.
    engine::Vector3 walked{};
    void OnAnimatorMove() override {
        const auto* animator = gameObject().getComponent<engine::Animator>();
        walked += animator->deltaPosition();
        testing::record("OnAnimatorMove@" + std::to_string(engine::Time::frameCount()));
    }
    void lateUpdate() override {
        testing::record("LateUpdate@" + std::to_string(engine::Time::frameCount()));
    }
};

// Notes the clip event in the same list.
class Noter : public engine::Behaviour {
public:
    // Called by name from the walk clip's event, which is why it needs the registration at the end
    // of the file.
    void Step() { testing::record("Step@" + std::to_string(engine::Time::frameCount())); }
};

// Starts the root at x = 5, outside the curve's range of 0 to 1, so that adding a delta and
// writing the curve's value give different results. The recorded calls are shared between tests
// and must be cleared first.
class RootMotionTest : public AnimFixture {
protected:
    RootMotionTest() {
        testing::calls().clear();
        // Walks 1 along x per pass and turns 90 degrees about y in the first second.
        folder.write("anim/walk.anim", R"({"length": 1, "loop": true,
          "curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 1]]},
                     {"property": "localEulerAngles.y", "keys": [[0, 0], [1, 90]]}],
          "events": [{"time": 0.5, "function": "Step"}]})");
        animator = &animated(controller("anim/walk.controller",
                                        R"({"states": [{"name": "Walk", "clip": "anim/walk.anim"}]})"));
        animator->applyRootMotion = true;
        root->transform().setLocalPosition({5, 0, 0});
    }
    engine::Animator* animator = nullptr;
};

// Eight frames of 0.25 s make two passes: 5 + 2 = 7 in x and 2 * 90 = 180 degrees. Where the clip
// wraps, the curve jumps from 1 back to 0, yet the delta must still be a step forward. The walk
// stays along x while the root turns, so the position delta does not follow its heading.
TEST_F(RootMotionTest, WithoutAHandlerTheEngineMovesTheRootByTheDeltaAcrossPasses) {
    frames(1, 0.25);
    EXPECT_FLOAT_EQ(animator->deltaPosition().x, 0.25f);
    EXPECT_NEAR(engine::Quaternion::angle(animator->deltaRotation(), engine::Quaternion::identity()), 22.5f,
                1e-3f);
    frames(7, 0.25);
    EXPECT_NEAR(root->transform().localPosition().x, 7.0f, 1e-5f) << "two passes walk 2 from where it stood";
    EXPECT_NEAR(
        engine::Quaternion::angle(root->transform().localRotation(), engine::Quaternion::euler(0, 180, 0)),
        0.0f, 2e-2f)
        << "each pass turns 90";
}

// The second frame reaches 0.5 s, so Step is recorded only there, ahead of the handler. Two frames
// of 0.25 give the handler 0.5 in total.
TEST_F(RootMotionTest, AHandlerTakesTheMotionRightAfterTheStepsEventsAndBeforeLateUpdate) {
    auto& mover = root->addComponent<Mover>();
    root->addComponent<Noter>();
    frames(2, 0.25);
    EXPECT_EQ(testing::calls(), (std::vector<std::string>{"OnAnimatorMove@0", "LateUpdate@0", "Step@1",
                                                          "OnAnimatorMove@1", "LateUpdate@1"}));
    EXPECT_EQ(root->transform().localPosition(), engine::Vector3(5, 0, 0))
        << "the engine leaves it to the handler";
    EXPECT_FLOAT_EQ(mover.walked.x, 0.5f);

    // With the handler off, the engine applies this frame's 0.25 only; the 0.5 already given to
    // the handler is not made up.
    mover.setEnabled(false);
    frames(1, 0.25);
    EXPECT_FLOAT_EQ(root->transform().localPosition().x, 5.25f) << "a disabled handler does not count";
}

// Six frames end at 1.5 s, half way through the second pass, so x is the curve's 0.5 and the
// starting 5 is overwritten.
TEST_F(RootMotionTest, WithoutRootMotionTheCurvesSetTheRootOutright) {
    animator->applyRootMotion = false;
    frames(6, 0.25);
    EXPECT_FLOAT_EQ(root->transform().localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(animator->deltaPosition().x, 0.25f) << "the delta is still reported";
}

}  // namespace
}  // namespace arbook::anim_test

// Noter lives in an unnamed namespace, so it can be named, and therefore registered, only within
// this source file.
ARBOOK_REGISTER(arbook::anim_test::Noter) {
    t.component().base<arbook::engine::Behaviour>().method("Step", &arbook::anim_test::Noter::Step);
}
