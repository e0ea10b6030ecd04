// Playing states: on which frame clip events fire, where curves put the
// transforms, exit times, halting with speed 0 or the enabled switch, and
// states driven by a time parameter.
#include <gtest/gtest.h>

#include "platform/anim/anim_fixture.hpp"

namespace arbook::anim_test {
namespace {

using Strings = std::vector<std::string>;

// Only the clip is written up front; each test loads its own controller and must call animated()
// before childScale(), since child is null until then. With runClip the scale is 1 + 0.25 * t for
// t seconds, from 1 at the start to 1.5 at 2 s.
class AnimatorPlaybackTest : public AnimFixture {
protected:
    AnimatorPlaybackTest() { folder.write("anim/run.anim", runClip); }
    float childScale() const { return child->transform().localScale().x; }
};

// Pins down the frame arithmetic the other tests build on: the entering frame already advances the
// new state, so after n frames in Run its time is n/60 s.
TEST_F(AnimatorPlaybackTest, StartedFiresInTheEnteringFrameAndEndedInItsHundredAndTwentiethAt60Fps) {
    auto& animator = animated(controller("anim/lesson.controller", lessonController));
    frames(2);  // frames 0 and 1 in Idle
    EXPECT_EQ(animator.currentStateName(), "Idle");
    animator.SetBool("Start", true);
    frames(1);  // frame 2: Idle -> Run, which also gets this frame's delta
    EXPECT_EQ(animator.currentStateName(), "Run");
    EXPECT_EQ(receiver->heard, Strings{"Alert(Started)@2"});
    // One frame into Run the time is 1/60 s of the 2 s curve, so the scale has grown by 0.5 / 120,
    // about 0.0042.
    EXPECT_FLOAT_EQ(childScale(), 1.0f + 0.5f * (1.0f / 60.0f) / 2.0f);

    // Now 119 frames of Run have passed, which is about 1.983 s, so Ended is still due.
    frames(118);  // frames 3 .. 120
    EXPECT_EQ(receiver->heard, Strings{"Alert(Started)@2"});
    frames(1);  // frame 121 = 2 + 119: the 120th frame of Run reaches 2 s
    EXPECT_EQ(receiver->heard, (Strings{"Alert(Started)@2", "Alert(Ended)@121"}));
    EXPECT_FLOAT_EQ(childScale(), 1.5f);

    frames(60);
    EXPECT_EQ(receiver->heard.size(), 2u) << "a clip that does not loop ends once";
    EXPECT_FLOAT_EQ(childScale(), 1.5f) << "and holds its last frame";
    // Run has had 180 frames, or 3 s, and 3 / 2 gives 1.5. Only the sampled pose stops at the
    // clip's end.
    EXPECT_NEAR(animator.normalizedTime(), 1.5f, 1e-4f) << "normalised time keeps growing";
    EXPECT_TRUE(log.texts().empty());
}

// The end needs a small tolerance: an exact comparison with 2 would push Ended from frame 99 to
// frame 100. The ten frames that follow show that the tolerance does not make it fire twice.
TEST_F(AnimatorPlaybackTest, FloatDeltasThatFallAHairShortStillReachTheEnd) {
    animated(
        controller("anim/once.controller", R"({"states": [{"name": "Once", "clip": "anim/run.anim"}]})"));
    frames(99, 0.02);  // 100 float deltas of 0.02 add up to just under 2
    EXPECT_EQ(receiver->heard, Strings{"Alert(Started)@0"});
    frames(1, 0.02);
    EXPECT_EQ(receiver->heard, (Strings{"Alert(Started)@0", "Alert(Ended)@99"}));
    frames(10, 0.02);
    EXPECT_EQ(receiver->heard.size(), 2u);
}

// Re-entering a state starts its clip from zero, so Started is heard again and the old progress is
// gone. After one frame in the new Run the normalised time is (1/60) / 2 = 1/120.
TEST_F(AnimatorPlaybackTest, ResetTriggerRestartsTheSequenceFromAnyState) {
    auto& animator = animated(controller("anim/lesson.controller", lessonController));
    animator.SetBool("Start", true);
    frames(30);
    animator.SetTrigger("Reset");
    frames(1);  // frame 30: back to Idle (the start of the curve is not sampled: Idle has no clip)
    EXPECT_EQ(animator.currentStateName(), "Idle");
    frames(1);  // frame 31: Start still holds, so Run starts over
    EXPECT_EQ(animator.currentStateName(), "Run");
    EXPECT_EQ(receiver->heard, (Strings{"Alert(Started)@0", "Alert(Started)@31"}));
    EXPECT_NEAR(animator.normalizedTime(), 1.0f / 120.0f, 1e-6f);
}

// Exit time is in normalised units, so 1 means 2 s here. Frame 119 reaches it, but transitions are
// checked before the state advances, so the change comes in frame 120. The 0.25 duration does not
// hold back the new state's name.
TEST_F(AnimatorPlaybackTest, ExitTimeLeavesTheStateTheFrameAfterItIsReached) {
    auto& animator = animated(controller("anim/once.controller", R"({
      "states": [{"name": "Once", "clip": "anim/run.anim"}, {"name": "Done"}],
      "transitions": [{"from": "Once", "to": "Done", "hasExitTime": true, "exitTime": 1, "duration": 0.25}]})"));
    EXPECT_EQ(animator.currentStateName(), "Once") << "the first state is the default";
    frames(120);  // frames 0 .. 119: Ended in 119
    EXPECT_EQ(animator.currentStateName(), "Once");
    EXPECT_EQ(receiver->heard.back(), "Alert(Ended)@119");
    frames(1);
    EXPECT_EQ(animator.currentStateName(), "Done");
    EXPECT_NEAR(animator.normalizedTime(), 1.0f / 60.0f, 1e-6f) << "a state without a clip counts 1 s";
}

TEST_F(AnimatorPlaybackTest, SpeedZeroHaltsInPlaceAndTheEnabledSwitchStopsTheAnimator) {
    auto& animator = animated(controller("anim/lesson.controller", lessonController));
    animator.SetBool("Start", true);
    frames(60);
    const float scale = childScale();
    const float time = animator.normalizedTime();
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and the braced list could not be deduced.
    for (auto halt : {+[](engine::Animator& a) { a.setSpeed(0.0f); },
                      +[](engine::Animator& a) { a.setEnabled(false); }}) {
        halt(animator);
        frames(200);
        EXPECT_EQ(childScale(), scale);
        EXPECT_EQ(animator.normalizedTime(), time);
        EXPECT_EQ(receiver->heard, Strings{"Alert(Started)@0"});
        // Both switches are restored whichever one was used, so the second round tests the enabled
        // switch alone, with speed back at 1. No frame runs between the rounds, so the clip stays
        // where it was.
        animator.setSpeed(1.0f);
        animator.setEnabled(true);
    }
    frames(59);
    EXPECT_EQ(receiver->heard.size(), 1u);
    frames(1);
    EXPECT_EQ(receiver->heard.back(), "Alert(Ended)@519") << "resumed where it stopped: 60 + 400 + 59";
}

// Frame k ends at (k + 1) * 0.1 s. The event at 0.25 s is passed in frame 2 and again at 0.75 s in
// frame 7. The passes end at 0.5 and 1.0 s, in frames 4 and 9, where the event at time 0 of the
// next pass fires at once.
TEST_F(AnimatorPlaybackTest, LoopingClipsFireOnEveryPassAndReachEveryKindOfReceiver) {
    folder.write("anim/loop.anim", R"({"length": 0.5, "loop": true,
      "events": [{"time": 0, "function": "Count", "int": 1}, {"time": 0.25, "function": "Ended"},
                 {"time": 0.25, "function": "Alert", "float": 2.5}]})");
    animated(
        controller("anim/loop.controller", R"({"states": [{"name": "Spin", "clip": "anim/loop.anim"}]})"));
    frames(10, 0.1);
    // An event with an argument reaches a method without parameters when
    // there is no method taking it: Alert(string) does not take 2.5.
    EXPECT_EQ(receiver->heard, (Strings{"Count(1)@0", "Ended()@2", "Count(1)@4", "Ended()@7", "Count(1)@9"}));
    // Both passes reach the Alert event at 0.25 s, and each one warns.
    EXPECT_EQ(log.count("'Alert' AnimationEvent has no receiver! Are you missing a component?"), 2u);
}

// Far more passes in one frame than any integer counts: every event still
// comes, once per pass, for the last 1000 passes of the frame.
TEST_F(AnimatorPlaybackTest, ExtremelyShortOrFastLoopsDeliverTheirEventsCapped) {
    // The expected 2000 is the cap of 1000 passes for each of the two frames, with one event per
    // pass.
    struct Case {
        const char* length;
        const char* speed;
        std::size_t heard;  // over the entering frame and one more
    };
    int n = 0;
    // At 0.1 s a frame the first case makes about 1e29 passes and the second about 6.8e37. The
    // third comes to about 3.4e67, which does not even fit in a float.
    for (const Case& c :
         {Case{"1e-30", "1", 2000}, Case{"0.5", "3.4e38", 2000}, Case{"1e-30", "3.4e38", 2000}}) {
        SCOPED_TRACE(std::string(c.length) + " s at speed " + c.speed);
        // Every case gets its own clip and controller paths, so none can pick up an asset loaded
        // for an earlier one.
        const std::string clip = "anim/fast" + std::to_string(++n) + ".anim";
        folder.write(clip, std::string(R"({"length": )") + c.length +
                               R"(, "loop": true, "events": [{"time": 0, "function": "Ended"}]})");
        animated(controller(
            "anim/fast" + std::to_string(n) + ".controller",
            R"({"states": [{"name": "S", "clip": ")" + clip + R"(", "speed": )" + c.speed + "}]}"));
        frames(2, 0.1);
        EXPECT_EQ(receiver->heard.size(), c.heard);
        // animated() overwrites root and receiver, so the old object has to go first or it would
        // keep playing beside the next case. The count is read above, while the receiver still
        // exists.
        engine::Object::destroy(root);
        frames(1);
    }
}

// All three events are due at time 0 and are handled in list order. The throw from Fail is caught
// and logged, and neither it nor the missing function keeps the later Alert from arriving.
TEST_F(AnimatorPlaybackTest, EventsWithoutReceiverWarnAndFailingReceiversCostOneErrorLine) {
    folder.write("anim/bad.anim", R"({"length": 1,
      "events": [{"time": 0, "function": "Fail"}, {"time": 0, "function": "Missing"},
                 {"time": 0, "function": "Alert", "string": "after"}]})");
    animated(controller("anim/bad.controller", R"({"states": [{"name": "S", "clip": "anim/bad.anim"}]})"));
    frames(1);
    EXPECT_EQ(log.texts(),
              (Strings{"error: Exception in EventReceiver.Fail on \"Model Root\": receiver failed",
                       "warning: 'Missing' AnimationEvent has no receiver! Are you missing a component?"}))
        << testing::PrintToString(log.texts());
    EXPECT_EQ(receiver->heard, Strings{"Alert(after)@0"});
}

// Each curve drives a single component, and the others keep what was set by hand. An empty path
// means the animator's own object, and other paths are looked up below it.
TEST_F(AnimatorPlaybackTest, CurvesSetOnlyTheAnimatedPartsOfEachNamedTransform) {
    folder.write("anim/pose.anim", R"({"length": 1, "curves": [
      {"path": "", "property": "localPosition.y", "keys": [[0, 0], [1, 4]]},
      {"path": "Model", "property": "localEulerAngles.z", "keys": [[0, 0], [0.5, 90]]},
      {"path": "Model", "property": "localPosition.x", "keys": [[0.5, -1]]},
      {"path": "Model/Missing", "property": "localScale.y", "keys": [[0, 3]]}]})");
    animated(
        controller("anim/pose.controller", R"({"states": [{"name": "Pose", "clip": "anim/pose.anim"}]})"));
    // These values are set before the first frame so that the unanimated components have something
    // to lose: 7 in x and z of the root, 2 and 3 in y and z of the child.
    root->transform().setLocalPosition({7, 0, 7});
    child->transform().setLocalPosition({0, 2, 3});
    // At 0.25 s the root's y is 4 * 0.25 = 1 and the child's angle is halfway to its key at 0.5 s,
    // so 45. The single key at 0.5 s already applies before its time.
    frames(1, 0.25);
    EXPECT_EQ(root->transform().localPosition(), engine::Vector3(7, 1, 7));
    EXPECT_NEAR(child->transform().localEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_EQ(child->transform().localPosition(), engine::Vector3(-1, 2, 3)) << "a one-key curve is flat";
    frames(3, 0.25);
    EXPECT_NEAR(child->transform().localEulerAngles().z, 90.0f, 1e-3f) << "held after the last key";
    EXPECT_EQ(root->transform().localPosition().y, 4.0f);
    EXPECT_TRUE(log.texts().empty()) << "a path that names nothing is skipped";
}

// The parameter is a normalised time that replaces the running clock: 0.5 means 1 s of the clip
// and a scale of 1.25, however many frames go by.
TEST_F(AnimatorPlaybackTest, ATimeParameterScrubsTheStateAndFiresWhatItPasses) {
    auto& animator = animated(controller("anim/scrub.controller", R"({
      "parameters": [{"name": "time", "type": "Float", "default": 0.5}],
      "states": [{"name": "Scrub", "clip": "anim/run.anim", "timeParameter": "time"}]})"));
    frames(5);
    EXPECT_FLOAT_EQ(childScale(), 1.25f);
    EXPECT_EQ(animator.normalizedTime(), 0.5f);
    EXPECT_TRUE(receiver->heard.empty()) << "entered at 0.5, nothing passed";

    animator.SetFloat("time", 1.0f);
    frames(1);  // frame 5
    EXPECT_FLOAT_EQ(childScale(), 1.5f);
    // Leaving 1.0 does not fire Ended again, because the point the move starts from is not
    // counted. The move ends at 0.4 s, short of Started at 0, which the next step reaches.
    animator.SetFloat("time", 0.2f);
    frames(1);  // frame 6: backwards over nothing
    animator.SetFloat("time", 0.0f);
    frames(1);  // frame 7: back to the start, which holds "Started"
    EXPECT_EQ(receiver->heard, (Strings{"Alert(Ended)@5", "Alert(Started)@7"}));
    EXPECT_FLOAT_EQ(childScale(), 1.0f);
}

// Speed -2 turns each 0.25 s frame into half a second backwards, from 2 s. Frame 0 fires Ended on
// entry and stops at 1.5 s, where the scale is 1.375. Frame 3 reaches 0 and fires Started, and
// frame 4 stays there without firing it again.
TEST_F(AnimatorPlaybackTest, NegativeStateSpeedPlaysFromTheEndBackwards) {
    auto& animator = animated(controller("anim/back.controller", R"({
      "states": [{"name": "Rewind", "clip": "anim/run.anim", "speed": -2}]})"));
    frames(1, 0.25);
    EXPECT_EQ(receiver->heard, Strings{"Alert(Ended)@0"});
    EXPECT_FLOAT_EQ(childScale(), 1.375f);
    frames(4, 0.25);
    EXPECT_EQ(receiver->heard, (Strings{"Alert(Ended)@0", "Alert(Started)@3"}));
    EXPECT_FLOAT_EQ(childScale(), 1.0f) << "holds the first frame";
    EXPECT_EQ(animator.normalizedTime(), 0.0f);
}

}  // namespace
}  // namespace arbook::anim_test
