// Touch input of the free-look rig: one-finger look and fly mode, two-finger
// pan and zoom, and the three-finger tap that asks for the next camera.
#include "cameras/MobileCamera.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "cameras/camera_fixture.hpp"
#include "platform/core/reflection.hpp"

namespace arbook::cameras_test {
namespace {

using engine::TouchPhase;
using engine::Vector3;

// A rig turned a quarter right (see the desktop tests).
const Vector3 kRight(0, 0, -1);
const Vector3 kUp(0, 1, 0);
const Vector3 kForward(1, 0, 0);

// Asks one touch asset directly for each frame's change, using fixed rig axes. Its LookSpeed turns
// the view half a degree per pixel, and its fly speed gives 8 * 0.25 = 2 units a frame.
class MobileCameraTest : public ::testing::Test {
protected:
    CameraDelta next() { return camera->CalculateNextTransform(kRight, kUp, kForward); }
    engine::ScriptedInput& input() { return host.scriptedInput(); }

    runner::EngineHost host;
    std::shared_ptr<MobileCamera> camera = makeAsset<MobileCamera>(8.0f, 0.5f);  // flies 2 units a frame
};

TEST_F(MobileCameraTest, OneFingerTurnsTheViewWithTheDrag) {
    struct Case {
        const char* what;
        float dx, dy;
        engine::Quaternion expected;
    };
    // Each angle is the drag in pixels times 0.5, so 20 pixels give 10 degrees. Screen y grows
    // upwards, and tilting up is a negative angle about the rig's right.
    const Case cases[] = {
        {"drag right turns right", 20, 0, turn(10, Vector3::up())},
        {"drag up tilts up", 0, 30, turn(-15, kRight)},
        {"diagonal: the tilt first", -10, -10, turn(-5, Vector3::up()) * turn(5, kRight)},
        {"resting finger", 0, 0, engine::Quaternion::identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input().touch(0, TouchPhase::Began, 500, 500);
        host.step(kFrame);
        input().touch(0, TouchPhase::Moved, 500 + c.dx, 500 + c.dy);
        host.step(kFrame);
        CameraDelta delta = next();
        expectSameRotation(delta.rotation, c.expected);
        expectNear(delta.translation, Vector3::zero());  // no fly mode, no move
        input().touch(0, TouchPhase::Ended, 500 + c.dx, 500 + c.dy);
        // A lifted finger still counts in the frame where it ends, so a second frame is needed
        // before the next case starts with no touches.
        host.step(kFrame);
        host.step(kFrame);
    }
}

// Finger 0 starts at (400, 800), finger 1 at (600, 800); both then move.
TEST_F(MobileCameraTest, TwoFingersPanWhenTheyAgreeAndZoomByTheChangeInDistance) {
    struct Case {
        const char* what;
        engine::Vector2 d0, d1;
        float panSpeed, zoomSpeed;
        Vector3 expected;
    };
    // Each screen axis pans on its own, and only when both fingers move the same way, by the
    // smaller of the two moves times PanSpeed. Zoom is the change in finger distance times
    // ZoomSpeed. In the first case the distance goes from 200 to 196, so the rig pans 6 right and
    // backs off 4. Frame time plays no part in either.
    const Case cases[] = {
        {"both right: pan right by the smaller move, and back as they close in",
         {10, 0},
         {6, 0},
         1,
         1,
         kRight * 6 - kForward * 4},
        {"both down alike", {0, -4}, {0, -4}, 1, 1, -kUp * 4},
        {"both down: the smaller move",
         {0, -4},
         {0, -7},
         1,
         1,
         -kUp * 4 + kForward * (std::sqrt(200.0f * 200.0f + 9.0f) - 200.0f)},
        {"both up and left, pan speed 2", {-3, 5}, {-3, 5}, 2, 1, (-kRight * 3 + kUp * 5) * 2},
        {"opposite horizontally, spreading: no pan, zoom in", {-10, 0}, {10, 0}, 1, 1, kForward * 20},
        {"pinch: zoom out, zoom speed 0.5", {15, 0}, {-5, 0}, 1, 0.5f, -kForward * 10},
        {"one finger still, the other right: no pan, zoom in", {0, 0}, {8, 0}, 1, 1, kForward * 8},
        {"opposite vertically: no vertical pan, a small zoom",
         {0, 3},
         {0, -3},
         1,
         1,
         kForward * (std::sqrt(200.0f * 200.0f + 36.0f) - 200.0f)},
        {"both still", {0, 0}, {0, 0}, 1, 1, Vector3::zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The asset is shared by all the cases, so both speeds are set again for each one.
        camera->PanSpeed = c.panSpeed;
        camera->ZoomSpeed = c.zoomSpeed;
        input().touch(0, TouchPhase::Began, 400, 800);
        input().touch(1, TouchPhase::Began, 600, 800);
        host.step(kFrame);
        input().touch(0, TouchPhase::Moved, 400 + c.d0.x, 800 + c.d0.y);
        input().touch(1, TouchPhase::Moved, 600 + c.d1.x, 800 + c.d1.y);
        host.step(kFrame);
        CameraDelta delta = next();
        // The tolerance must stay below the smallest zoom in the table, about 0.02 units, or that
        // part of the result would go unnoticed.
        expectNear(delta.translation, c.expected, 1e-3f);
        expectSameRotation(delta.rotation, engine::Quaternion::identity());
        input().touch(0, TouchPhase::Ended, 0, 0);
        input().touch(1, TouchPhase::Ended, 0, 0);
        host.step(kFrame);
        host.step(kFrame);
    }
}

TEST_F(MobileCameraTest, TheOneStillFingerCountsAsMovingThePositiveWay) {
    // s(0) = 1 and s(-4) = -1 cancel: no pan along x, whatever the distance does.
    input().touch(0, TouchPhase::Began, 400, 800);
    input().touch(1, TouchPhase::Began, 600, 900);
    host.step(kFrame);
    // Only finger 1 is sent again; finger 0 stays down where it began and counts as a move of
    // zero.
    input().touch(1, TouchPhase::Moved, 596, 900);
    host.step(kFrame);
    float zoom = 0;  // the distance shrinks a little
    {
        // The distance falls from about 223.6 to 220.0, so the rig backs off by roughly 3.6 units.
        float before = engine::Vector2::distance({400, 800}, {600, 900});
        float after = engine::Vector2::distance({400, 800}, {596, 900});
        zoom = before - after;
    }
    expectNear(next().translation, -kForward * zoom, 1e-3f);
}

// One frame of the fly-mode table: which fingers are down and whether the
// rig flies forward this frame.
struct FlyStep {
    const char* what;
    std::vector<engine::TouchEvent> events;  // sent before the frame
    // Whether the rig moves forward this frame. It can be false while the mode stays on, as when a
    // second finger is down.
    bool flies;
    // The value of moving() once the frame's change has been computed, which carries over into the
    // next row.
    bool movingAfter;
};

TEST_F(MobileCameraTest, FlyModeLatchesOnADoubleTapAndEndsWhenTheFingersLift) {
    using E = engine::TouchEvent;
    // The rows form one continuous sequence, with no clean-up between them, so their order
    // matters. A finger that lifts still counts for that frame, which is why dropping from two
    // fingers to one takes an extra row before flying resumes. In the last row, three fingers are
    // down and one has a tap count of two, yet the mode stays off.
    const FlyStep steps[] = {
        {"one finger, single tap: off", {E{0, TouchPhase::Began, 500, 500, 1}}, false, false},
        {"it lifts", {E{0, TouchPhase::Ended, 500, 500, 1}}, false, false},
        {"nothing", {}, false, false},
        {"second tap of a double tap: on, flies at once", {E{0, TouchPhase::Began, 500, 500, 2}}, true, true},
        {"the finger rests: keeps flying", {}, true, true},
        {"it drags: still flying", {E{0, TouchPhase::Moved, 520, 500, 2}}, true, true},
        {"a second finger: pan and zoom, no flying, mode kept",
         {E{1, TouchPhase::Began, 700, 500, 1}},
         false,
         true},
        {"back to one finger: still two this frame", {E{1, TouchPhase::Ended, 700, 500, 1}}, false, true},
        {"one finger again: flies", {}, true, true},
        {"lifting: the ending touch still counts", {E{0, TouchPhase::Ended, 520, 500, 2}}, true, true},
        {"no finger: off", {}, false, false},
        {"one finger, single tap: stays off", {E{2, TouchPhase::Began, 100, 100, 1}}, false, false},
        {"three fingers switch it off",
         {E{3, TouchPhase::Began, 200, 100, 2}, E{4, TouchPhase::Began, 300, 100, 1}},
         false,
         false},
    };
    for (const FlyStep& step : steps) {
        SCOPED_TRACE(step.what);
        for (const engine::TouchEvent& e : step.events)
            input().touch(e.fingerId, e.phase, e.x, e.y, e.tapCount);
        host.step(kFrame);
        CameraDelta delta = next();
        float forward = Vector3::dot(delta.translation, kForward);
        // A flying frame moves 2 units along the rig's forward. Frames with two touches may pan or
        // zoom, so their translation is not compared and only the mode is checked.
        if (step.flies) {
            EXPECT_NEAR(forward, 2.0f, 1e-4);
        } else if (host.input().touchCount() != 2) {
            EXPECT_NEAR(delta.translation.magnitude(), 0.0f, 1e-4);
        }
        EXPECT_EQ(camera->moving(), step.movingAfter);
    }
}

TEST_F(MobileCameraTest, TwoFingersLeaveFlyModeAsItWas) {
    input().touch(0, TouchPhase::Began, 0, 0);
    input().touch(1, TouchPhase::Began, 10, 0, 2);
    host.step(kFrame);
    // Called for its effect on the mode, which is updated while the change is computed; the change
    // itself is not needed.
    next();
    EXPECT_FALSE(camera->moving()) << "a double tap of the second finger does not latch it";
}

TEST_F(MobileCameraTest, OnlyAThreeFingerTapCycles) {
    struct Case {
        int began;
        int alreadyDown;
        bool cycles;
    };
    // What counts is exactly three touches beginning in the same frame, not three fingers being
    // down. Three new ones beside a resting finger cycle, while two new ones beside a resting
    // finger do not, and neither do four at once.
    const Case cases[] = {{1, 0, false}, {2, 0, false}, {3, 0, true},
                          {4, 0, false}, {3, 1, true},  {2, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.began << " new, " << c.alreadyDown << " already down");
        int finger = 0;
        // Finger numbers keep rising across both groups, so new touches never reuse the number of
        // one already down.
        auto touchDown = [&] {
            input().touch(finger, TouchPhase::Began, 10.0f * static_cast<float>(finger), 10);
            ++finger;
        };
        for (int i = 0; i < c.alreadyDown; ++i) touchDown();
        // This frame makes the early touches old, so they no longer count as beginning when the
        // new ones arrive.
        if (c.alreadyDown) host.step(kFrame);
        for (int i = 0; i < c.began; ++i) touchDown();
        host.step(kFrame);
        EXPECT_EQ(camera->CycleCamera(), c.cycles);
        host.step(kFrame);
        EXPECT_FALSE(camera->CycleCamera()) << "the fingers resting do not cycle again";
        for (int i = 0; i < finger; ++i) input().touch(i, TouchPhase::Ended, 0, 0);
        // Two frames again clear the lifted fingers, since the first still reports them as ending.
        host.step(kFrame);
        host.step(kFrame);
    }
}

TEST_F(MobileCameraTest, FlyModeIsRegisteredWithTheAsset) {
    const engine::TypeInfo* type = engine::TypeRegistry::instance().find<MobileCamera>();
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->findField("Moving"), nullptr);
    // Defaults are compared as text. They matter to the other tests because makeAsset sets only
    // the move and look speeds, leaving pan and zoom at one unit per pixel.
    EXPECT_EQ(type->defaultText("PanSpeed"), "1");
    EXPECT_EQ(type->defaultText("ZoomSpeed"), "1");
}

}  // namespace
}  // namespace arbook::cameras_test
