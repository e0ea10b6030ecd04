/*
 * Checks how anchors, pivot, size and anchored position combine into a rectangle on screen, and
 * that the values read back agree after the parent, the pivot or the transform changes. Most tests
 * place one child in a fixed parent and compare with coordinates worked out by hand. The last test
 * builds its own fixture to see a root canvas take the size of the screen and follow it when it
 * changes.
 */
#include "platform/ui/rect_transform.hpp"

#include <gtest/gtest.h>

#include "platform/core/math/quaternion.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// The margin of a thousandth absorbs float rounding in the chained transforms.
void expectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

void expectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// A 400 x 200 parent with its pivot at the bottom left, at (100, 50).
class RectTransformTest : public ::testing::Test, public testing::UiFixture {
protected:
    // The parent covers 100..500 by 50..250. A child whose anchors and pivot are left alone sits
    // on the parent's middle, (300, 150), and several tests below count from that point.
    RectTransformTest() {
        parentObject = &GameObject::create("Parent");
        parent = &parentObject->addComponent<RectTransform>();
        parent->setSizeDelta({400, 200});
        parent->setPivot({0, 0});
        parent->setAnchoredPosition({100, 50});
        auto& childObject = GameObject::create("Child");
        childObject.transform().setParent(&parentObject->transform(), false);
        child = &childObject.addComponent<RectTransform>();
    }
    GameObject* parentObject = nullptr;
    RectTransform* parent = nullptr;
    RectTransform* child = nullptr;
};

// Along an axis, the size is the anchor span times the parent's size plus sizeDelta. With the 10
// pixel margin the width is 400 - 20 = 380, and the left edge is the middle, 300, less half of
// that, 110. With the pivot at the top right the rectangle hangs from (300, 150) and starts at
// (260, 130).
TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect screen;  // expected screen rectangle
    };
    const Case cases[] = {
        {"centred in the parent",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {40, 20},
         {0, 0},
         {280, 140, 40, 20}},
        {"offset from the centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {40, 20},
         {10, -5},
         {290, 135, 40, 20}},
        {"pivot at the top right", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {40, 20}, {0, 0}, {260, 130, 40, 20}},
        {"anchored to the top-right corner", {1, 1}, {1, 1}, {1, 1}, {40, 20}, {-5, -5}, {455, 225, 40, 20}},
        {"anchored to the bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {40, 20}, {0, 0}, {100, 50, 40, 20}},
        {"stretched over the whole parent",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {100, 50, 400, 200}},
        {"stretched with a 10 pixel margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -20},
         {0, 0},
         {110, 60, 380, 180}},
        {"stretched across, fixed height, at the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 30},
         {0, 0},
         {100, 220, 400, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same child goes through all cases, so each one sets all five values and nothing is
        // left over from the one before.
        child->setAnchorMin(c.anchorMin);
        child->setAnchorMax(c.anchorMax);
        child->setPivot(c.pivot);
        child->setSizeDelta(c.sizeDelta);
        child->setAnchoredPosition(c.anchoredPosition);
        const Rect r = child->screenRect();
        EXPECT_NEAR(r.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(r.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(r.width, c.screen.width, 1e-3f);
        EXPECT_NEAR(r.height, c.screen.height, 1e-3f);
        // Setting the anchors, pivot and size must not disturb the anchored position that is read
        // back.
        expectNear(child->anchoredPosition(), c.anchoredPosition);
        expectNear(child->size(), c.screen.size());
    }
}

TEST_F(RectTransformTest, ChildrenKeepTheirAnchorsWhenTheParentChanges) {
    child->setAnchorMin({1, 1});
    child->setAnchorMax({1, 1});
    child->setSizeDelta({40, 20});
    child->setAnchoredPosition({-30, -20});
    auto& grandObject = GameObject::create("Grand");
    grandObject.transform().setParent(&child->transform(), false);
    auto& grand = grandObject.addComponent<RectTransform>();
    grand.setAnchorMin({0, 0});
    grand.setAnchorMax({0, 0});
    grand.setSizeDelta({4, 4});
    grand.setAnchoredPosition({2, 2});

    // The parent grows from a fixed bottom-left corner, which takes its top-right corner to (1100,
    // 550). The child's pivot follows to (1070, 530), and its corner is half its size further in,
    // at (1050, 520).
    parent->setSizeDelta({1000, 500});
    expectNear(child->anchoredPosition(), {-30, -20});
    expectNear(child->screenRect().position(), {100 + 1000 - 30 - 20, 50 + 500 - 20 - 10});
    expectNear(grand.anchoredPosition(), {2, 2});
    // The grandchild's centre is 2 units in from the child's corner and its half size is 2 as
    // well, so the two bottom-left corners coincide.
    expectNear(grand.screenRect().position(), {1050, 520});

    // The pivot moves the rectangle round a fixed anchoredPosition.
    child->setPivot({0, 0});
    expectNear(child->anchoredPosition(), {-30, -20});
    // With the pivot now at the bottom left, the rectangle starts at the pivot point itself.
    expectNear(child->screenRect().position(), {1070, 530});
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    child->setAnchoredPosition({5, 5});
    // The move goes through the plain transform, and the anchored position has to show it: 5 + 30
    // = 35.
    child->transform().setPosition(child->transform().position() + Vector3(0, 30, 0));
    expectNear(child->anchoredPosition(), {5, 35});
}

TEST_F(RectTransformTest, SetSizeKeepsTheAnchors) {
    child->setAnchorMin({0, 0});
    child->setAnchorMax({1, 0});
    // Across, the anchors span the parent's 400, so a width of 100 needs a sizeDelta of 100 - 400
    // = -300. Upwards they meet in one point, and sizeDelta is the height itself.
    child->setSize({100, 50});
    expectNear(child->size(), {100, 50});
    expectNear(child->sizeDelta(), {-300, 50});
}

TEST_F(RectTransformTest, WorldCornersFollowScaleAndRotation) {
    child->setSizeDelta({40, 20});
    child->setPivot({0, 0});
    child->setAnchoredPosition({0, 0});  // pivot at (300, 150)
    child->transform().setLocalScale({2, 1, 1});
    auto corners = child->worldCorners();
    // The corners go clockwise from the bottom left. The scale of 2 stretches the width from 40 to
    // 80, away from the pivot, so the right edge is at 380.
    expectNear(corners[0], {300, 150, 0});
    expectNear(corners[1], {300, 170, 0});
    expectNear(corners[2], {380, 170, 0});
    expectNear(corners[3], {380, 150, 0});

    // The scale is reset first so that the rotation is tested alone.
    child->transform().setLocalScale({1, 1, 1});
    child->transform().setLocalRotation(engine::Quaternion::euler(0, 0, 90));
    corners = child->worldCorners();
    // A quarter turn anticlockwise takes the far corner's offset (40, 20) to (-20, 40), which
    // lands on (280, 190).
    expectNear(corners[2], {280, 190, 0});
    EXPECT_TRUE(child->contains({290, 170}));
    // This point lies inside the rectangle as it was before the turn, so a test that ignored
    // rotation would accept it.
    EXPECT_FALSE(child->contains({310, 160}));
}

TEST_F(RectTransformTest, ContainsTakesMinEdgesOnly) {
    child->setSizeDelta({40, 20});  // 280..320 x 140..160
    // A point on the left or bottom edge is inside and one on the right or top edge is outside, so
    // rectangles set side by side do not both claim a shared edge.
    EXPECT_TRUE(child->contains({280, 140}));
    EXPECT_FALSE(child->contains({320, 150}));
    EXPECT_FALSE(child->contains({300, 160}));
    child->setSizeDelta({0, 20});
    EXPECT_FALSE(child->contains({280, 150}));
    // The rectangle has no width at this point, yet it still has a centre.
    expectNear(*engine::screenCentreOf(child->gameObject()), {300, 150});
    // An object without a RectTransform gives an empty result, so callers have to check before
    // they dereference.
    EXPECT_FALSE(engine::screenCentreOf(GameObject::create("Plain")).has_value());
}

TEST(CanvasTest, ARootCanvasCoversTheScreen) {
    testing::UiFixture ui;
    ui.screen.setSize(1080, 1920);
    auto& canvasObject = GameObject::create("Canvas");
    auto& canvasRect = canvasObject.addComponent<RectTransform>();
    canvasObject.addComponent<engine::Canvas>();
    // No frame has run yet, so the canvas must take the screen's size as it is added.
    expectNear(canvasRect.screenRect().position(), {0, 0});
    expectNear(canvasRect.size(), {1080, 1920});

    auto& corner = ui.element("Corner", canvasObject, {0, 0}, {100, 100});
    auto& rect = *RectTransform::of(corner);
    rect.setAnchorMin({1, 1});
    rect.setAnchorMax({1, 1});
    rect.setPivot({1, 1});
    rect.setAnchoredPosition({0, 0});
    // The top-right corner of the element is pinned to that of the screen: 1080 - 100 = 980 and
    // 1920 - 100 = 1820.
    expectNear(rect.screenRect().position(), {980, 1820});

    // A new screen shape shows by the end of the frame.
    ui.screen.setSize(1920, 1080);
    ui.frame();
    expectNear(canvasRect.size(), {1920, 1080});
    expectNear(rect.screenRect().position(), {1820, 980});
}

}  // namespace
}  // namespace arbook
