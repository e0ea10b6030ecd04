/*
 * Builds a small carousel by hand and drives it with a scrollbar value and a scripted pointer,
 * then checks which item is centred, clickable and scaled. While the pointer is held the carousel
 * follows the bar; after a release it eases the bar to the nearest snap point. ClickBook plays a
 * timed opening that raises BookOpening and BookOpened, and resetUI undoes it. Items are measured
 * in a frame, so a test runs one after build() before it relies on snap points.
 */
#include "menus/swipe_menu.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/engine_host.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/scrollbar.hpp"
#include "support/headless_fixture.hpp"

namespace arbook {
namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::GameObject;
using engine::Image;
using engine::Ref;
using engine::Scrollbar;
using engine::ScrollRect;

// A carousel of `count` items, each a button with a cover image on its first
// child, driven by a scrollbar; the pointer comes from the scripted input.
class SwipeMenuTest : public ::testing::Test, public test::Headless<runner::EngineHost> {
protected:
    // The references are wired before the first frame runs, since the carousel works with the
    // scrollbar from then on. The listeners record into the fixture, where tests read the events
    // in the order they came.
    void build(int count) {
        GameObject& barObject = GameObject::create("Scrollbar");
        bar = &barObject.addComponent<Scrollbar>();
        scroll = &GameObject::create("Scroll").addComponent<ScrollRect>();
        carouselObject = &GameObject::create("Carousel");
        group = &carouselObject->addComponent<CanvasGroup>();
        carousel = &carouselObject->addComponent<swipe_menu>();
        carousel->scrollbar = Ref<GameObject>(&barObject);
        carousel->scrollRect = Ref<ScrollRect>(scroll);
        carousel->OnChange.addListener([this] { ++changes; });
        carousel->BookOpening.addListener([this] { events.push_back("BookOpening"); });
        carousel->BookOpened.addListener([this] { events.push_back("BookOpened"); });
        for (int i = 0; i < count; ++i) addItem();
    }
    GameObject& addItem() {
        GameObject& item = GameObject::create("Item" + std::to_string(items.size()));
        item.addComponent<Button>();
        // The cover has to be the item's first child: cover() looks for it there, and the
        // carousel's centredCover() is compared with that same object.
        GameObject& cover = GameObject::create("Cover");
        cover.addComponent<Image>();
        cover.transform().setParent(&item.transform(), false);
        item.transform().setParent(&carouselObject->transform(), false);
        items.push_back(&item);
        return item;
    }
    // The pointer held at x while the scrollbar reads `value` for one frame.
    void holdAt(float value, float x = 500.0f) {
        // The value is set before the frame so that the carousel reads it in that frame. Pressing
        // the button is left to the caller; without a press this is no drag.
        bar->setValue(value);
        host.scriptedInput().mouseMove(x, 500.0f);
        frame();
    }
    bool clickable(int i) const {
        return items[static_cast<std::size_t>(i)]->getComponent<Button>()->interactable();
    }
    GameObject& cover(int i) const {
        return items[static_cast<std::size_t>(i)]->transform().getChild(0)->gameObject();
    }
    Image& coverImage(int i) const { return *cover(i).getComponent<Image>(); }

    Scrollbar* bar = nullptr;
    ScrollRect* scroll = nullptr;
    GameObject* carouselObject = nullptr;
    CanvasGroup* group = nullptr;
    swipe_menu* carousel = nullptr;
    // Plain pointers to scene objects. A test that destroys an item must drop its entry before
    // using the list again.
    std::vector<GameObject*> items;
    std::vector<std::string> events;
    int changes = 0;
};

TEST_F(SwipeMenuTest, TwoItemsSnapEitherSideOfTheMiddleAndNeitherAtIt) {
    build(2);
    frame();
    // The distance is 1 / (count - 1), here 1 / 1, and item i snaps at i times that distance.
    EXPECT_FLOAT_EQ(carousel->snapDistance(), 1.0f);
    EXPECT_EQ(carousel->snapPoints(), (std::vector<float>{0.0f, 1.0f}));

    struct Case {
        float position;
        int centred;  // -1: none
    };
    const Case cases[] = {{0.2f, 0}, {0.49f, 0}, {0.51f, 1}, {0.9f, 1}};
    // Held through the whole loop, because a release would let the carousel ease the bar away from
    // the tested position.
    host.scriptedInput().mouseDown(0, 500.0f, 500.0f);
    for (const Case& c : cases) {
        holdAt(c.position);
        SCOPED_TRACE(c.position);
        EXPECT_EQ(clickable(0), c.centred == 0);
        EXPECT_EQ(clickable(1), c.centred == 1);
        // With two items the one that is not centred is 1 - centred.
        const int other = 1 - c.centred;
        EXPECT_FLOAT_EQ(coverImage(c.centred).color().a, 1.0f);
        EXPECT_FLOAT_EQ(coverImage(other).color().a, 0.5f);
        EXPECT_EQ(carousel->centredCover(), &cover(c.centred));
    }

    // Exactly on the boundary nothing is centred: no button changes and
    // nothing is scaled.
    const float scaleBefore = items[1]->transform().localScale().x;
    // Half the distance is 0.5, so the windows end at 0.5 from both sides and neither includes it.
    // Item 1 stays clickable from the last case, 0.9.
    holdAt(0.5f);
    EXPECT_FALSE(clickable(0));
    EXPECT_TRUE(clickable(1));
    EXPECT_FLOAT_EQ(items[1]->transform().localScale().x, scaleBefore);
    host.scriptedInput().mouseUp(0, 500.0f, 500.0f);
    frames(3);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f) << "a release on the boundary snaps nowhere";
}

TEST_F(SwipeMenuTest, ReleaseEasesTowardTheItemUnderTheLastHeldPosition) {
    build(3);
    frame();
    host.scriptedInput().mouseDown(0, 500.0f, 500.0f);
    holdAt(0.3f);  // window of item 1 is (0.25, 0.75)
    host.scriptedInput().mouseUp(0, 500.0f, 500.0f);
    frame();
    // One frame covers a tenth of the remaining way: 0.3 + 0.2 * 0.1 = 0.32.
    EXPECT_NEAR(bar->value(), 0.3f + (0.5f - 0.3f) * 0.1f, 1e-6);
    // With a tenth of the rest covered per frame, 120 frames leave far less than the tolerance of
    // 0.001.
    frames(120);
    EXPECT_NEAR(bar->value(), 0.5f, 1e-3);
    // Centred: grown toward 1, the others shrunk toward 0.8, z flattened.
    EXPECT_NEAR(items[1]->transform().localScale().x, 1.0f, 1e-3);
    EXPECT_NEAR(items[0]->transform().localScale().y, 0.8f, 1e-3);
    EXPECT_FLOAT_EQ(items[2]->transform().localScale().z, 0.0f);
    EXPECT_TRUE(clickable(1));
    EXPECT_FALSE(clickable(0));
}

TEST_F(SwipeMenuTest, OnChangeRisesOncePerDragThatMovesAndIsReArmedByARelease) {
    build(3);
    frame();  // a frame without the pointer arms it
    host.scriptedInput().mouseDown(0, 500.0f, 500.0f);
    // Same x as the press, so this frame gives the carousel a position to compare with and no
    // movement.
    holdAt(0.0f, 500.0f);
    holdAt(0.2f, 500.5f);  // under one pixel: no change reported
    EXPECT_EQ(changes, 0);
    holdAt(0.4f, 520.0f);
    holdAt(0.6f, 560.0f);
    // Two frames moved, by 20 and by 40 pixels, but the first one used up the arming.
    EXPECT_EQ(changes, 1);
    host.scriptedInput().mouseUp(0, 560.0f, 500.0f);
    // The release needs a frame of its own, or the carousel would not see the pointer up and would
    // stay disarmed.
    frame();
    host.scriptedInput().mouseDown(0, 560.0f, 500.0f);
    holdAt(0.6f, 560.0f);
    holdAt(0.9f, 600.0f);
    EXPECT_EQ(changes, 2);
}

TEST_F(SwipeMenuTest, SingleAndEmptyCarouselsCentreNothingAndCannotOpen) {
    build(1);
    frame();
    // 1 / (1 - 1) is infinite in floating point, and 0 times infinity makes the only snap point
    // NaN. Comparisons with NaN are false, so the item falls in no window and is not centred.
    EXPECT_TRUE(std::isinf(carousel->snapDistance()));
    EXPECT_TRUE(std::isnan(carousel->snapPoints()[0]));
    host.scriptedInput().mouseDown(0, 500.0f, 500.0f);
    holdAt(0.0f);
    EXPECT_EQ(carousel->centredCover(), nullptr);
    EXPECT_FLOAT_EQ(items[0]->transform().localScale().x, 1.0f);
    // No item was ever centred: opening and resetting leave the carousel usable.
    carousel->ClickBook();
    carousel->resetUI();
    EXPECT_TRUE(scroll->enabled());
    EXPECT_TRUE(group->interactable());
    EXPECT_EQ(engine::Tween::liveCount(), 0u);

    engine::Object::destroy(items[0]);
    // The first frame ends with the item's destruction, the second measures the empty carousel.
    frames(2);
    EXPECT_TRUE(carousel->snapPoints().empty());
}

TEST_F(SwipeMenuTest, DestroyedItemsAreNeverAddressedAfterTheFrameTheyGo) {
    build(3);
    frames(2);
    engine::Object::destroy(items[2]);
    // Drops the pointer now, before the object goes at the end of the frame.
    items.pop_back();
    frame();  // destroyed at the end of this frame
    frame();  // the table is longer than the child list: re-measured first
    EXPECT_EQ(carousel->snapPoints().size(), 2u);
    // Two items are left, so the distance grows from 0.5 to 1 / (2 - 1) = 1.
    EXPECT_FLOAT_EQ(carousel->snapDistance(), 1.0f);
    EXPECT_TRUE(clickable(0));
}

TEST_F(SwipeMenuTest, OpeningRisesZoomsFadesAndRaisesItsEventsOnTime) {
    build(3);
    frames(30);  // item 0 centred
    ASSERT_EQ(carousel->centredCover(), &cover(0));
    // Taken before the opening starts; the rise and the later drop are both measured against it.
    const float startY = cover(0).transform().position().y;
    carousel->ClickBook();
    // Checked with no frame in between: input is locked by the click itself, so a second click
    // cannot start another opening.
    EXPECT_FALSE(scroll->enabled());
    EXPECT_FALSE(group->interactable());

    seconds(1.9);
    EXPECT_TRUE(events.empty());
    // 2.1 s after the click, just past the first event, which falls between 1.9 s and 2.1 s.
    seconds(0.2);
    EXPECT_EQ(events, std::vector<std::string>{"BookOpening"});
    EXPECT_NEAR(cover(0).transform().position().y, startY + 30.0f, 1e-3);
    EXPECT_FALSE(coverImage(1).enabled());
    EXPECT_FALSE(coverImage(2).enabled());
    EXPECT_TRUE(coverImage(0).enabled());

    seconds(0.8);
    EXPECT_EQ(events.size(), 1u);
    // 3.2 s in total; the second event falls between 2.9 s and 3.2 s.
    seconds(0.3);
    EXPECT_EQ(events, (std::vector<std::string>{"BookOpening", "BookOpened"}));
    EXPECT_FALSE(cover(0).activeSelf());
    EXPECT_EQ(engine::Tween::liveCount(), 0u);

    // Back again: shown at once, interaction back, then a drop of 30 after a second.
    carousel->resetUI();
    EXPECT_TRUE(cover(0).activeSelf());
    EXPECT_TRUE(scroll->enabled());
    EXPECT_TRUE(group->interactable());
    seconds(1.1);
    EXPECT_TRUE(coverImage(1).enabled());
    // 2.2 s after the reset: one second of waiting, then the drop has had time to finish.
    seconds(1.1);
    EXPECT_NEAR(cover(0).transform().position().y, startY, 1e-3);
    EXPECT_NEAR(cover(0).transform().localScale().x, 1.0f, 1e-2);
}

TEST_F(SwipeMenuTest, TheEndOfTheOpeningDropsEveryTweenOfTheApp) {
    build(2);
    frames(30);
    GameObject& elsewhere = GameObject::create("Elsewhere");
    bool finished = false;
    carousel->ClickBook();
    seconds(2.5);
    // Starts 2.5 s into the opening and would run for 5 s, so it is well under way when the
    // opening ends.
    engine::Tween::moveLocalX(elsewhere, 100.0f, 5.0f).setOnComplete([&] { finished = true; });
    seconds(0.7);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(engine::Tween::isTweening(elsewhere));
    const float x = elsewhere.transform().localPosition().x;
    // Longer than the tween's whole duration: had it survived, it would have finished and moved
    // the object.
    seconds(6);
    EXPECT_FALSE(finished) << "dropped without its callback";
    EXPECT_FLOAT_EQ(elsewhere.transform().localPosition().x, x);
}

TEST_F(SwipeMenuTest, ASecondResetWithinASecondDropsOnlyOnce) {
    build(2);
    frames(30);
    const float startY = cover(0).transform().position().y;
    carousel->ClickBook();
    seconds(3.2);
    carousel->resetUI();
    seconds(0.5);
    // Half a second after the first reset, so the first drop is still waiting. Two drops would
    // leave the cover 30 below its starting height.
    carousel->resetUI();
    seconds(3);
    EXPECT_NEAR(cover(0).transform().position().y, startY, 1e-3);
}

TEST_F(SwipeMenuTest, ResetPageScrollEmptiesTheCarouselAndRewinds) {
    build(3);
    frames(2);
    bar->setValue(0.8f);
    carousel->resetPageScroll();
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
    EXPECT_FLOAT_EQ(carousel->scrollPosition(), 0.0f);
    // The children are removed at the end of the frame, so the old table still matches the child
    // list here.
    EXPECT_EQ(carousel->snapPoints().size(), 3u) << "the table waits for the next measure";
    frame();
    EXPECT_EQ(carouselObject->transform().childCount(), 0);
    // The destroyed items' pointers go, and numbering restarts at "Item0".
    items.clear();
    addItem();
    addItem();
    carousel->measureItems();
    frames(2);
    EXPECT_TRUE(clickable(0));
}

}  // namespace
}  // namespace arbook
