// The draggable picture: it follows the pointer but never leaves the screen.
#include <gtest/gtest.h>

#include "app/engine_host.hpp"
#include "lessons/ClickableImage.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook::clickable_image_test {
namespace {

using engine::PointerEventData;
using engine::Vector2;
using engine::Vector3;

// A 100 x 100 picture centred at (200, 200) on an 800 x 600 screen.
class ClickableImageTest : public ::testing::Test {
protected:
    // The picture is placed without a canvas and no frame is stepped: these tests call the drag
    // handlers directly, so they check the handlers' arithmetic and not how events are delivered.
    // The depth of 5 lets a test see whether a drag disturbs z.
    void SetUp() override {
        host.screen().setSize(800, 600);
        engine::GameObject& object = engine::GameObject::create("Picture");
        rect = &object.addComponent<engine::RectTransform>();
        rect->setSizeDelta({100, 100});
        object.transform().setPosition({200, 200, 5});
        picture = &object.addComponent<ClickableImage>();
    }
    // Only the position is filled in; the other event fields keep their defaults.
    PointerEventData at(float x, float y) {
        PointerEventData data;
        data.position = {x, y};
        return data;
    }
    void begin(float x, float y) {
        auto data = at(x, y);
        picture->onBeginDrag(data);
    }
    void drag(float x, float y) {
        auto data = at(x, y);
        picture->onDrag(data);
    }
    Vector3 where() const { return rect->transform().position(); }

    // Declared before the host, so it is there while the host is built and outlives it. Tests
    // compare the whole list of messages, so setting up must log nothing.
    engine::LogCapture log;
    runner::EngineHost host;
    engine::RectTransform* rect = nullptr;
    ClickableImage* picture = nullptr;
};

// The picture moves by the pointer's change since the last event and does not snap to the pointer.
// From (210, 220) to (240, 200) is (30, -20), which takes the centre from (200, 200) to (230,
// 180); the next change of (10, 50) takes it to (240, 230).
TEST_F(ClickableImageTest, FollowsThePointerKeepingDepth) {
    begin(210, 220);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Begin Drag"});
    EXPECT_EQ(picture->lastMousePosition, Vector2(210, 220));
    drag(240, 200);
    EXPECT_EQ(where(), Vector3(230, 180, 5));
    drag(250, 250);
    EXPECT_EQ(where(), Vector3(240, 230, 5));
    EXPECT_EQ(picture->lastMousePosition, Vector2(250, 250));
}

// The picture's edges are 50 from its centre: a move of d puts the right
// edge at 250 + d and the top at 250 + d, the left and bottom at 150 + d.
TEST_F(ClickableImageTest, LowerScreenBoundsAreInclusiveUpperBoundsExclusive) {
    struct Case {
        const char* what;
        // Used twice: added to the pointer's start at (400, 300) and, if accepted, to the
        // picture's centre at (200, 200).
        Vector2 move;
        bool accepted;
    };
    const Case cases[] = {
        {"left edge at x = 0", {-150, 0}, true},
        {"left edge just off at x = -1", {-151, 0}, false},
        {"right edge just inside at x = width - 1", {549, 0}, true},
        {"right edge at x = width", {550, 0}, false},
        {"bottom edge at y = 0", {0, -150}, true},
        {"top edge just inside at y = height - 1", {0, 349}, true},
        {"top edge at y = height", {0, 350}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted case leaves the picture moved, so every case starts by putting it back;
        // begin() then resets the recorded pointer.
        rect->transform().setPosition({200, 200, 5});
        begin(400, 300);
        // The limits concern the picture's edges and not the pointer. A move of 549 takes the
        // pointer to x = 949, outside the 800 wide screen, and is accepted because the right edge
        // stops at 250 + 549 = 799.
        drag(400 + c.move.x, 300 + c.move.y);
        const Vector3 expected =
            c.accepted ? Vector3(200 + c.move.x, 200 + c.move.y, 5) : Vector3(200, 200, 5);
        EXPECT_EQ(where(), expected);
        // The pointer is recorded whether or not the move was accepted, which the next test builds
        // on.
        EXPECT_EQ(picture->lastMousePosition, Vector2(400 + c.move.x, 300 + c.move.y));
    }
}

TEST_F(ClickableImageTest, MovementWhileRefusedIsLostSoThePictureNeverJumps) {
    begin(400, 300);
    drag(250, 300);  // left edge at 0: still fine
    EXPECT_EQ(where(), Vector3(50, 200, 5));
    drag(200, 300);  // would go off: refused, the pointer is recorded anyway
    EXPECT_EQ(where(), Vector3(50, 200, 5));
    // The move is measured from the refused position: 260 - 200 = 60, so 50 becomes 110. Had the
    // refused event not been recorded, it would be 260 - 250 = 10 and the picture would end at 60.
    drag(260, 300);  // back by 60: the picture follows from where it stopped
    EXPECT_EQ(where(), Vector3(110, 200, 5));
}

TEST_F(ClickableImageTest, APicturePartlyOffScreenCannotMoveAtAll) {
    rect->transform().setPosition({20, 200, 5});  // left edge at -30
    begin(100, 100);
    // Each event is a small step from the one before: 10 right three times, then 10 left. A step
    // right would put the left edge at -20, still off the screen, and refused steps do not add up,
    // so the next one starts from -30 again.
    for (Vector2 to : {Vector2(110, 100), Vector2(120, 110), Vector2(130, 90), Vector2(120, 120)}) {
        drag(to.x, to.y);
        EXPECT_EQ(where(), Vector3(20, 200, 5));
    }
}

// The click and the end of the drag carry positions far from where the drag began, so a handler
// that wrongly used them would move the picture or change the recorded pointer. The end of the
// drag also logs nothing.
TEST_F(ClickableImageTest, AClickLogsAndMovesNothingAndTheDragEndChangesNothing) {
    begin(100, 100);
    auto click = at(300, 300);
    picture->onPointerClick(click);
    auto end = at(500, 500);
    picture->onEndDrag(end);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Begin Drag", "clicked"}));
    EXPECT_EQ(where(), Vector3(200, 200, 5));
    EXPECT_EQ(picture->lastMousePosition, Vector2(100, 100));
}

// The one test here that goes the whole way, from scripted mouse input through the event system on
// a canvas to the handlers. It steps a frame after each input, so that press, move and release are
// each handled in a frame of their own.
TEST(ClickableImageOnCanvasTest, TheEventSystemDeliversMouseDragsAndClicks) {
    engine::LogCapture log;
    runner::EngineHost host;
    host.screen().setSize(800, 600);
    host.world().beginBatch();
    engine::GameObject& canvas = engine::GameObject::create("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& object = engine::GameObject::create("Picture");
    object.transform().setParent(&canvas.transform());
    auto& rect = object.addComponent<engine::RectTransform>();
    rect.setSizeDelta({100, 100});
    object.transform().setPosition({200, 200, 0});
    object.addComponent<engine::Image>();
    object.addComponent<ClickableImage>();
    host.world().endBatch();
    host.step(1.0 / 60);

    auto& input = host.scriptedInput();
    // Press and release at one point make a click. It must not count as a drag, as the single
    // "Begin Drag" expected at the end also covers this gesture.
    input.mouseDown(0, 200, 200);
    host.step(1.0 / 60);
    input.mouseUp(0, 200, 200);
    host.step(1.0 / 60);
    EXPECT_TRUE(log.contains("clicked"));

    input.mouseDown(0, 200, 200);
    host.step(1.0 / 60);
    // Five moves, to x = 220, 240, 260, 280 and 300. The first one begins the drag and is not
    // applied to the picture, so it travels 300 - 220 = 80, from 200 to 280. Its y stays at 200
    // because the pointer was already at 210 when the drag began.
    for (float x = 220; x <= 300; x += 20) {
        input.mouseMove(x, 210);
        host.step(1.0 / 60);
    }
    input.mouseUp(0, 300, 210);
    host.step(1.0 / 60);
    EXPECT_EQ(log.count("Begin Drag"), 1u);
    // Dragged by what the pointer moved once the drag began (at 220, 210).
    EXPECT_EQ(object.transform().position(), Vector3(280, 200, 0));
}

}  // namespace
}  // namespace arbook::clickable_image_test
