/*
 * Feeds scripted finger events into Input and checks the touches and the simulated mouse it
 * reports. The tests queue events on a ScriptedInput, then call frame(), which hands the script to
 * Input::beginFrame, and read the result after that call. Input keeps its touches from one frame
 * to the next, so the order of events and frames matters within a test. Each test gets a fresh
 * fixture, so no finger or mouse state carries over between them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/input/input.hpp"
#include "platform/input/scripted_input.hpp"

namespace arbook::engine {
namespace {

class TouchTest : public ::testing::Test {
protected:
    // The default step of 0.25 is exact in binary, so expected sums such as 0.25 + 0.25 + 0.25 =
    // 0.75 carry no rounding.
    void frame(float deltaTime = 0.25f) { input.beginFrame(script, deltaTime); }
    ScriptedInput script;
    Input input;
};

TEST_F(TouchTest, PhasesAndMovementAcrossFrames) {
    struct Step {
        std::optional<TouchEvent> event;  // sent before the frame
        int count;
        TouchPhase phase;
        // The delta is the movement since the frame before, not since the touch began: going from
        // (110, 190) to (120, 190) expects (10, 0).
        Vector2 position, delta;
        // Time since the touch last moved or began, not the length of the frame. After the move to
        // (110, 190) two idle frames read 0.25 and 0.5, and the next move reads 0.75; the frame
        // after it starts again at 0.25. The Stationary event does not restart it, so the Ended
        // row reads 0.5.
        float deltaTime;
    };
    const Step steps[] = {
        {TouchEvent{7, TouchPhase::Began, 100, 200, 1}, 1, TouchPhase::Began, {100, 200}, {0, 0}, 0.0f},
        {TouchEvent{7, TouchPhase::Moved, 110, 190, 1}, 1, TouchPhase::Moved, {110, 190}, {10, -10}, 0.25f},
        {std::nullopt, 1, TouchPhase::Stationary, {110, 190}, {0, 0}, 0.25f},
        {std::nullopt, 1, TouchPhase::Stationary, {110, 190}, {0, 0}, 0.5f},
        {TouchEvent{7, TouchPhase::Moved, 120, 190, 1}, 1, TouchPhase::Moved, {120, 190}, {10, 0}, 0.75f},
        {TouchEvent{7, TouchPhase::Stationary, 120, 190, 1},
         1,
         TouchPhase::Stationary,
         {120, 190},
         {0, 0},
         0.25f},
        {TouchEvent{7, TouchPhase::Ended, 125, 185, 1}, 1, TouchPhase::Ended, {125, 185}, {5, -5}, 0.5f},
        {std::nullopt, 0, TouchPhase::Began, {}, {}, 0.0f},
    };
    int index = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(index++);
        if (step.event) script.touch(step.event->fingerId, step.event->phase, step.event->x, step.event->y);
        frame();
        ASSERT_EQ(input.touchCount(), step.count);
        // The last row expects no touch, so its other columns are fillers and getTouch(0) would
        // throw.
        if (step.count == 0) continue;
        Touch t = input.getTouch(0);
        EXPECT_EQ(t.fingerId, 7);
        EXPECT_EQ(t.phase, step.phase);
        EXPECT_EQ(t.position, step.position);
        EXPECT_EQ(t.deltaPosition, step.delta);
        EXPECT_FLOAT_EQ(t.deltaTime, step.deltaTime);
    }
}

TEST_F(TouchTest, EventsOfOneFrameMerge) {
    // Several moves: the delta runs from where the touch was last frame.
    script.touch(1, TouchPhase::Began, 0, 0);
    frame();
    script.touch(1, TouchPhase::Moved, 5, 0);
    script.touch(1, TouchPhase::Moved, 8, 4);
    script.touch(1, TouchPhase::Stationary, 8, 4);
    frame();
    // The trailing Stationary event does not hide the moves before it, and the delta is (8, 4) -
    // (0, 0), not the last hop of (3, 4).
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.getTouch(0).deltaPosition, Vector2(8, 4));

    // A touch that began and moved in one frame reads as beginning there.
    script.touch(2, TouchPhase::Began, 50, 50, 2);
    script.touch(2, TouchPhase::Moved, 60, 50, 2);
    frame();
    // Finger 1 is still down without a new event, so it keeps index 0 and finger 2 comes in at
    // index 1.
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(input.getTouch(1).position, Vector2(60, 50));
    EXPECT_EQ(input.getTouch(1).tapCount, 2);

    // A tap inside one frame reads as ended; gone the frame after.
    script.touch(3, TouchPhase::Began, 9, 9);
    script.touch(3, TouchPhase::Canceled, 9, 9);
    frame();
    ASSERT_EQ(input.touchCount(), 3);
    EXPECT_EQ(input.getTouch(2).phase, TouchPhase::Canceled);
    frame();
    EXPECT_EQ(input.touchCount(), 2);
}

TEST_F(TouchTest, TouchesKeepTheOrderTheyBeganIn) {
    script.touch(5, TouchPhase::Began, 0, 0);
    script.touch(2, TouchPhase::Began, 0, 0);
    script.touch(9, TouchPhase::Began, 0, 0);
    frame();
    // A lifted finger stays listed for the frame that reports its end, so 2 still holds index 1
    // there. One frame later it drops out and 9 moves down from index 2 to 1, so a finger is told
    // by its fingerId, not by its index.
    script.touch(2, TouchPhase::Ended, 0, 0);
    frame();
    ASSERT_EQ(input.touchCount(), 3);
    EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Ended);
    frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).fingerId, 5);
    EXPECT_EQ(input.getTouch(1).fingerId, 9);
    EXPECT_THROW(input.getTouch(2), std::out_of_range);
    EXPECT_THROW(input.getTouch(-1), std::out_of_range);
}

TEST_F(TouchTest, StrayEventsForUnknownFingers) {
    // An end for a finger that never began is dropped, while a move for one starts a touch.
    script.touch(4, TouchPhase::Ended, 1, 1);
    frame();
    EXPECT_EQ(input.touchCount(), 0);
    script.touch(4, TouchPhase::Moved, 1, 1);
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began) << "a finger is seen beginning first";
}

TEST_F(TouchTest, TheFirstFingerDrivesTheMouse) {
    script.touch(1, TouchPhase::Began, 10, 10);
    frame();
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), Vector3(10, 10, 0));

    // Finger 2's event is queued ahead of finger 1's move, yet the mouse stays with the finger
    // that went down first.
    script.touch(2, TouchPhase::Began, 500, 500);
    script.touch(1, TouchPhase::Moved, 20, 30);
    frame();
    EXPECT_TRUE(input.getMouseButton(0));
    EXPECT_FALSE(input.getMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), Vector3(20, 30, 0)) << "the second finger does not steer";

    // Lifting a finger that does not drive the mouse leaves the button held.
    script.touch(2, TouchPhase::Ended, 500, 500);
    frame();
    EXPECT_TRUE(input.getMouseButton(0));

    // The release also moves the mouse: it ends at (25, 35), where the finger lifted.
    script.touch(1, TouchPhase::Ended, 25, 35);
    frame();
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_EQ(input.mousePosition(), Vector3(25, 35, 0));

    // Once the first finger is up the next one to come down takes over.
    script.touch(3, TouchPhase::Began, 70, 80);
    script.touch(3, TouchPhase::Ended, 70, 80);
    frame();
    // Both edges show in the same frame, so a quick tap is not lost.
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_EQ(input.mousePosition(), Vector3(70, 80, 0));
}

TEST_F(TouchTest, MouseSimulationCanBeTurnedOff) {
    input.setSimulateMouseWithTouches(false);
    script.touch(1, TouchPhase::Began, 10, 10);
    frame();
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_EQ(input.mousePosition(), Vector3(0, 0, 0));
}

}  // namespace
}  // namespace arbook::engine
