/*
 * Moves a horizontal strip of buttons by dragging, coasting, the wheel and a scrollbar, and checks
 * that content and scrollbar agree throughout. The scroll view and the bar drive each other: a
 * drag or wheel step moves the content and sets the bar's value, and a value set on the bar moves
 * the content. The fixture wires both together and runs one frame before a test starts. Positions
 * are read through contentX(), and button clicks are gathered in a list to show which gestures
 * still count as taps.
 */
#include "platform/ui/scroll_rect.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/math/mathf.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/scrollbar.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace arbook {
namespace {

using engine::Button;
using engine::GameObject;
using engine::MovementType;
using engine::RectTransform;
using engine::Scrollbar;
using engine::ScrollRect;
using engine::Vector2;

// A 400 x 200 view centred at (500, 500) over a 1200 wide strip of three
// 400-pixel buttons, with a 400-pixel horizontal scrollbar below it. The
// content's pivot is its left edge, so its x is 0 with the first item showing
// and -800 with the last one.
class ScrollRectTest : public ::testing::Test, public testing::UiFixture {
public:
    ScrollRectTest() {
        auto& root = canvas();
        auto& view = element("Scroll", root, {500, 500}, {400, 200});
        scroll = &view.addComponent<ScrollRect>();
        auto& contentObject = element("Content", view, {0, 0}, {1200, 200}, false);
        content = RectTransform::of(contentObject);
        content->setPivot({0, 0.5f});
        // Local positions count from the middle of the view, whose left edge is at -200. So
        // contentX() runs from -200 with the first item showing to -1000 with the last, and a
        // normalised position p stands at -200 - 800 * p.
        content->setLocalPivotPosition({-200, 0});
        for (int i = 0; i < 3; ++i) {
            auto& item = element("Item" + std::to_string(i), contentObject, {0, 0}, {400, 200});
            // Measured from the content's left edge, the item centres are at 200, 600 and 1000.
            RectTransform::of(item)->setLocalPivotPosition({200.0f + 400.0f * static_cast<float>(i), 0});
            // The index is captured by value, so each button reports its own number after the loop
            // has moved on.
            item.addComponent<Button>().onClick.addListener([this, i] { clicked.push_back(i); });
        }
        auto& barObject = element("Bar", root, {500, 100}, {400, 20});
        bar = &barObject.addComponent<Scrollbar>();
        bar->setHandleRect(RectTransform::of(element("Handle", barObject, {500, 100}, {20, 20})));
        scroll->setContent(content);
        scroll->setVertical(false);
        scroll->setHorizontalScrollbar(bar);
        // After this frame the scrollbar has its size and value from the content, which the first
        // test relies on.
        frame();
    }

    float contentX() const { return content->localPivotPosition().x; }
    void expectInStep() const {
        // Elastic or unrestricted content can lie past an end, where its position leaves 0..1
        // while the bar stays at the limit. Hence the clamp.
        EXPECT_NEAR(bar->value(), engine::Mathf::clamp01(scroll->horizontalNormalizedPosition()), 1e-4f);
    }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Scrollbar* bar = nullptr;
    std::vector<int> clicked;
};

TEST_F(ScrollRectTest, StartsAtTheFirstItemWithTheScrollbarSized) {
    EXPECT_EQ(bar->value(), 0.0f);
    // The view shows 400 of 1200 units.
    EXPECT_NEAR(bar->size(), 1.0f / 3.0f, 1e-5f);
    // The handle fills a third of the track, at its start.
    const auto handle = bar->handleRect()->screenRect();
    EXPECT_NEAR(handle.x, 300.0f, 1e-3f);
    EXPECT_NEAR(handle.width, 400.0f / 3.0f, 1e-3f);
}

TEST_F(ScrollRectTest, ADragMovesTheContentWithThePointerAndDrivesTheScrollbar) {
    down(600, 500);
    move(500, 500);
    move(400, 500);
    EXPECT_TRUE(scroll->isDragging());
    // The whole 200 pixels from the press count, including the stretch before the drag was
    // recognised. Of the 800 units of travel that is a quarter, the value the bar shows next.
    EXPECT_NEAR(contentX(), -400.0f, 1e-3f);
    EXPECT_NEAR(bar->value(), 0.25f, 1e-5f);
    move(405, 530);  // vertical is off: only x follows
    EXPECT_NEAR(contentX(), -395.0f, 1e-3f);
    EXPECT_NEAR(content->localPivotPosition().y, 0.0f, 1e-3f);
    expectInStep();
    // Must come before the release, or the content would coast on.
    scroll->setInertia(false);
    up(405, 530);
    frame(5);
    EXPECT_NEAR(contentX(), -395.0f, 1e-3f) << "without inertia the content stops at release";
    EXPECT_TRUE(clicked.empty()) << "the drag took the press from the button";
}

TEST_F(ScrollRectTest, AfterReleaseTheContentCoastsAndSlowsDown) {
    drag(650, 500, 550, 500, 4);
    // The first entry is the position at release, and the loop adds one entry for each frame after
    // it.
    std::vector<float> xs{contentX()};
    for (int i = 0; i < 240; ++i) {
        frame();
        xs.push_back(contentX());
        expectInStep();
    }
    EXPECT_LT(xs[1], xs[0]) << "still moving left after release";
    float previousStep = xs[0] - xs[1];
    for (std::size_t i = 2; i < xs.size(); ++i) {
        const float step = xs[i - 1] - xs[i];
        EXPECT_GE(step, 0.0f);
        // A step may not be longer than the one before, apart from a little rounding, so the
        // content neither speeds up nor jerks.
        EXPECT_LE(step, previousStep + 1e-4f) << "frame " << i;
        previousStep = step;
    }
    EXPECT_EQ(xs.back(), xs[xs.size() - 2]) << "it comes to rest";
    EXPECT_LT(xs.back(), -150.0f);
    // The end of the strip is at -1000. Resting short of it shows that the coasting died out by
    // itself and was not stopped by the edge.
    EXPECT_GT(xs.back(), -1000.0f);
    // The velocity has to reach exact zero, not just a small value.
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
}

TEST_F(ScrollRectTest, PastTheStartElasticGivesWayAndSpringsBackClampedStops) {
    for (const MovementType type : {MovementType::Elastic, MovementType::Clamped}) {
        SCOPED_TRACE(static_cast<int>(type));
        scroll->setMovementType(type);
        down(500, 500);
        for (int i = 1; i <= 5; ++i) move(500.0f + 20.0f * static_cast<float>(i), 500);
        // How far the content has been pulled past its start at -200. The pointer itself travels 5
        // * 20 = 100 pixels.
        const float pulled = contentX() + 200.0f;
        if (type == MovementType::Elastic) {
            EXPECT_GT(pulled, 0.0f);
            EXPECT_LT(pulled, 100.0f) << "less than the pointer travelled";
        } else {
            EXPECT_NEAR(pulled, 0.0f, 1e-3f);
        }
        EXPECT_EQ(bar->value(), 0.0f);
        up(600, 500);
        // Sixty frames give the elastic content time to spring back, which also returns it to the
        // start for the clamped round.
        frame(60);
        EXPECT_NEAR(contentX(), -200.0f, 0.5f);
        EXPECT_EQ(bar->value(), 0.0f);
    }
}

TEST_F(ScrollRectTest, ClampedStopsAtTheEndWhileCoasting) {
    scroll->setMovementType(MovementType::Clamped);
    // Position 0.9 is at -920, leaving 80 units before the end, while the drag asks for 300.
    scroll->setHorizontalNormalizedPosition(0.9f);
    drag(700, 500, 400, 500, 3);
    frame(120);
    EXPECT_NEAR(contentX(), -1000.0f, 1e-2f);
    EXPECT_NEAR(bar->value(), 1.0f, 1e-5f);
}

TEST_F(ScrollRectTest, TheScrollbarValueMovesTheContentEveryFrame) {
    bar->setValue(0.5f);
    // The content moves within setValue, with no frame in between: -200 - 0.5 * 800 = -600.
    EXPECT_NEAR(contentX(), -600.0f, 1e-3f);
    // Easing the value toward the end frame by frame, as a snapping carousel does.
    for (int i = 0; i < 30; ++i) {
        // Each round reads back the value it set the frame before. If the scroll view wrote a
        // different one in between, the easing would drift off its curve.
        bar->setValue(bar->value() + (1.0f - bar->value()) * 0.1f);
        frame();
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), bar->value(), 1e-4f);
        expectInStep();
    }
    // The gap to the end shrinks by a tenth each frame, from 0.5 to about 0.021 after thirty.
    EXPECT_NEAR(bar->value(), 1.0f - 0.5f * std::pow(0.9f, 30.0f), 1e-4f);
}

TEST_F(ScrollRectTest, DraggingTheScrollbarHandleScrollsTheContent) {
    // The handle spans 300..433 on the track; the room left is two thirds of 400.
    down(350, 100);
    // The handle can travel 400 * 2 / 3, about 267 pixels, so a quarter of the way is about 67
    // pixels.
    move(350.0f + 400.0f * 2.0f / 3.0f * 0.25f, 100);
    EXPECT_NEAR(bar->value(), 0.25f, 1e-4f);
    EXPECT_NEAR(contentX(), -400.0f, 1e-2f);
    up(350.0f + 400.0f * 2.0f / 3.0f * 0.25f, 100);
}

TEST_F(ScrollRectTest, ADisabledScrollViewNeitherDragsNorFollowsItsScrollbar) {
    scroll->setEnabled(false);
    drag(600, 500, 400, 500, 4);
    EXPECT_NEAR(contentX(), -200.0f, 1e-3f);
    EXPECT_TRUE(clicked.empty()) << "the pointer left the button";
    bar->setValue(0.5f);
    // The bar keeps its new value, but the disabled view does not follow it.
    EXPECT_NEAR(contentX(), -200.0f, 1e-3f);
    // Enabled again, it takes the scrollbar back to where the content is.
    scroll->setEnabled(true);
    EXPECT_EQ(bar->value(), 0.0f);
    scroll->setInertia(false);
    drag(600, 500, 500, 500, 2);
    EXPECT_NEAR(contentX(), -300.0f, 1e-2f);
}

TEST_F(ScrollRectTest, ATapOnAnItemClicksItsButton) {
    tap(500, 500);
    EXPECT_EQ(clicked, std::vector<int>{0});
    // At half way the content is at -600, which brings the second item under the same screen
    // point.
    bar->setValue(0.5f);
    tap(500, 500);
    EXPECT_EQ(clicked, (std::vector<int>{0, 1}));
}

// Wheel steps over the view: towards the user (negative y) or tilted right
// shows what lies further right in this horizontal strip, 50 units a step.
TEST_F(ScrollRectTest, TheWheelMovesTheStripAlongItsAxisAndStopsAtTheEndsUnlessUnrestricted) {
    struct Case {
        const char* name;
        MovementType type;
        float startAt;  // normalised position
        Vector2 steps;
        float expectedX;
    };
    // A step of -1 moves the strip 50 units, from -200 to -250. In the diagonal case the 2
    // outweighs the 0.5, so the strip moves 100 units and the weaker direction adds nothing.
    const Case cases[] = {
        {"one notch towards the user", MovementType::Elastic, 0.0f, {0, -1}, -250.0f},
        {"tilted right", MovementType::Elastic, 0.0f, {1, 0}, -250.0f},
        {"the stronger direction wins", MovementType::Elastic, 0.0f, {-0.5f, -2}, -300.0f},
        {"back past the start: elastic stops there", MovementType::Elastic, 0.0f, {0, 1}, -200.0f},
        {"on past the end: clamped stops there", MovementType::Clamped, 1.0f, {0, -3}, -1000.0f},
        {"back from the end", MovementType::Clamped, 1.0f, {0, 2}, -900.0f},
        {"unrestricted goes past the start", MovementType::Unrestricted, 0.0f, {0, 1}, -150.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setMovementType(c.type);
        // Puts the strip back to a known place, since the cases share one scene.
        scroll->setHorizontalNormalizedPosition(c.startAt);
        script.mouseMove(500, 500);  // over the middle item's button, inside the view
        script.scroll(c.steps.x, c.steps.y);
        frame();
        EXPECT_NEAR(contentX(), c.expectedX, 1e-2f);
        EXPECT_NEAR(content->localPivotPosition().y, 0.0f, 1e-3f);
        expectInStep();
    }
    EXPECT_TRUE(clicked.empty());
}

TEST_F(ScrollRectTest, TheWheelReachesOnlyTheViewUnderTheMouseAndNotDuringADrag) {
    script.mouseMove(500, 100);  // over the scrollbar, outside the view
    script.scroll(0, -1);
    frame();
    EXPECT_NEAR(contentX(), -200.0f, 1e-3f);

    scroll->setScrollSensitivity(120.0f);
    script.mouseMove(650, 500);
    script.scroll(0, -1);
    frame();
    // One step now moves 120 units instead of 50, from -200 to -320.
    EXPECT_NEAR(contentX(), -320.0f, 1e-3f);

    down(650, 500);
    move(600, 500);
    move(550, 500);
    const float dragged = contentX();
    script.scroll(0, -4);
    // The pointer stays where it was, so a move of the content in this frame could come from the
    // wheel alone.
    move(550, 500);
    EXPECT_NEAR(contentX(), dragged, 1e-3f) << "the finger holds the content";
    up(550, 500);

    // Coasting after the release ends at the next wheel step.
    frame(2);
    // If the content were already at rest, the zero velocity checked below would prove nothing.
    ASSERT_NE(scroll->velocity().x, 0.0f);
    script.scroll(0, -1);
    frame();
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
    const float stopped = contentX();
    frame(10);
    EXPECT_EQ(contentX(), stopped);
}

TEST_F(ScrollRectTest, APressStopsTheCoasting) {
    drag(650, 500, 550, 500, 4);
    frame(3);
    ASSERT_NE(scroll->velocity().x, 0.0f);
    down(500, 500);
    // Read after the press has been handled. The pointer does not move from here on, so the
    // position must stay exactly equal.
    const float heldAt = contentX();
    frame(10);
    EXPECT_EQ(contentX(), heldAt);
    up(500, 500);
}

}  // namespace
}  // namespace arbook
