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
        content->setLocalPivotPosition({-200, 0});
        for (int i = 0; i < 3; ++i) {
            auto& item = element("Item" + std::to_string(i), contentObject, {0, 0}, {400, 200});
            RectTransform::of(item)->setLocalPivotPosition({200.0f + 400.0f * static_cast<float>(i), 0});
            item.addComponent<Button>().onClick.addListener([this, i] { clicked.push_back(i); });
        }
        auto& barObject = element("Bar", root, {500, 100}, {400, 20});
        bar = &barObject.addComponent<Scrollbar>();
        bar->setHandleRect(RectTransform::of(element("Handle", barObject, {500, 100}, {20, 20})));
        scroll->setContent(content);
        scroll->setVertical(false);
        scroll->setHorizontalScrollbar(bar);
        frame();
    }

    float contentX() const { return content->localPivotPosition().x; }
    void expectInStep() const {
        EXPECT_NEAR(bar->value(), engine::Mathf::clamp01(scroll->horizontalNormalizedPosition()), 1e-4f);
    }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Scrollbar* bar = nullptr;
    std::vector<int> clicked;
};

TEST_F(ScrollRectTest, StartsAtTheFirstItemWithTheScrollbarSized) {
    EXPECT_EQ(bar->value(), 0.0f);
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
    EXPECT_NEAR(contentX(), -400.0f, 1e-3f);
    EXPECT_NEAR(bar->value(), 0.25f, 1e-5f);
    move(405, 530);  // vertical is off: only x follows
    EXPECT_NEAR(contentX(), -395.0f, 1e-3f);
    EXPECT_NEAR(content->localPivotPosition().y, 0.0f, 1e-3f);
    expectInStep();
    scroll->setInertia(false);
    up(405, 530);
    frame(5);
    EXPECT_NEAR(contentX(), -395.0f, 1e-3f) << "without inertia the content stops at release";
    EXPECT_TRUE(clicked.empty()) << "the drag took the press from the button";
}

TEST_F(ScrollRectTest, AfterReleaseTheContentCoastsAndSlowsDown) {
    drag(650, 500, 550, 500, 4);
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
        EXPECT_LE(step, previousStep + 1e-4f) << "frame " << i;
        previousStep = step;
    }
    EXPECT_EQ(xs.back(), xs[xs.size() - 2]) << "it comes to rest";
    EXPECT_LT(xs.back(), -150.0f);
    EXPECT_GT(xs.back(), -1000.0f);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
}

TEST_F(ScrollRectTest, PastTheStartElasticGivesWayAndSpringsBackClampedStops) {
    for (const MovementType type : {MovementType::Elastic, MovementType::Clamped}) {
        SCOPED_TRACE(static_cast<int>(type));
        scroll->setMovementType(type);
        down(500, 500);
        for (int i = 1; i <= 5; ++i) move(500.0f + 20.0f * static_cast<float>(i), 500);
        const float pulled = contentX() + 200.0f;
        if (type == MovementType::Elastic) {
            EXPECT_GT(pulled, 0.0f);
            EXPECT_LT(pulled, 100.0f) << "less than the pointer travelled";
        } else {
            EXPECT_NEAR(pulled, 0.0f, 1e-3f);
        }
        EXPECT_EQ(bar->value(), 0.0f);
        up(600, 500);
        frame(60);
        EXPECT_NEAR(contentX(), -200.0f, 0.5f);
        EXPECT_EQ(bar->value(), 0.0f);
    }
}

TEST_F(ScrollRectTest, ClampedStopsAtTheEndWhileCoasting) {
    scroll->setMovementType(MovementType::Clamped);
    scroll->setHorizontalNormalizedPosition(0.9f);
    drag(700, 500, 400, 500, 3);
    frame(120);
    EXPECT_NEAR(contentX(), -1000.0f, 1e-2f);
    EXPECT_NEAR(bar->value(), 1.0f, 1e-5f);
}

TEST_F(ScrollRectTest, TheScrollbarValueMovesTheContentEveryFrame) {
    bar->setValue(0.5f);
    EXPECT_NEAR(contentX(), -600.0f, 1e-3f);
    // Easing the value toward the end frame by frame, as a snapping carousel does.
    for (int i = 0; i < 30; ++i) {
        bar->setValue(bar->value() + (1.0f - bar->value()) * 0.1f);
        frame();
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), bar->value(), 1e-4f);
        expectInStep();
    }
    EXPECT_NEAR(bar->value(), 1.0f - 0.5f * std::pow(0.9f, 30.0f), 1e-4f);
}

TEST_F(ScrollRectTest, DraggingTheScrollbarHandleScrollsTheContent) {
    // The handle spans 300..433 on the track; the room left is two thirds of 400.
    down(350, 100);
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
    bar->setValue(0.5f);
    tap(500, 500);
    EXPECT_EQ(clicked, (std::vector<int>{0, 1}));
}

TEST_F(ScrollRectTest, APressStopsTheCoasting) {
    drag(650, 500, 550, 500, 4);
    frame(3);
    ASSERT_NE(scroll->velocity().x, 0.0f);
    down(500, 500);
    const float heldAt = contentX();
    frame(10);
    EXPECT_EQ(contentX(), heldAt);
    up(500, 500);
}

}  // namespace
}  // namespace arbook
