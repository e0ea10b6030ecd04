// The menu hints: the slider that scrubs an animation and swaps its handle's
// icon by fifths, the delayed callbacks and the rocking hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/engine_host.hpp"
#include "menus/DelayTransitions.hpp"
#include "menus/HelperHandDummy.hpp"
#include "menus/transition_slider.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/texture.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "support/headless_fixture.hpp"

namespace arbook::menu_hints_test {
namespace {

using engine::GameObject;
using engine::Ref;

// Nothing is built in the constructor: a test calls build first, since the number of icons has to
// be known before the scrubber runs. Values set on the slider then reach both the animator
// parameter and the handle.
class SliderTest : public ::testing::Test {
protected:
    // A slider over 0..1 with five icons, or the first `iconCount` of them.
    void build(std::size_t iconCount = 5) {
        controller = std::make_shared<engine::AnimatorController>();
        const int time = controller->addParameter({"time"});
        engine::AnimatorState scrubbed;
        scrubbed.name = "Scrub";
        // The state takes its position from the time parameter instead of the running clock, which
        // is what lets the slider scrub it.
        scrubbed.timeParameter = time;
        controller->addState(scrubbed);
        texture = std::make_shared<engine::Texture2D>(4, 4);
        for (int i = 0; i < 6; ++i) icons.push_back(std::make_shared<engine::Sprite>(texture));

        host.world().beginBatch();
        GameObject& holder = GameObject::create("Scrubber");
        holder.addComponent<engine::Animator>().runtimeAnimatorController =
            Ref<engine::AnimatorController>(controller.get());
        scrubber = Ref<transition_slider>(&holder.addComponent<transition_slider>());
        GameObject& sliderObject = GameObject::create("Slider");
        slider = Ref<engine::Slider>(&sliderObject.addComponent<engine::Slider>());
        handle = Ref<engine::Image>(&GameObject::create("Handle").addComponent<engine::Image>());
        scrubber->slider = slider;
        scrubber->Handle = handle;
        // Knob i gets the value 0.2 * i and icon i, so five knobs stand at 0, 0.2, 0.4, 0.6 and
        // 0.8.
        for (std::size_t i = 0; i < iconCount; ++i) scrubber->knobs.push_back({0.2f * i, icon(i)});
        host.world().endBatch();
        // One step lets the scrubber start and find its animator before a test moves the slider.
        host.step(1.0 / 60);
    }
    Ref<engine::Sprite> icon(std::size_t i) { return Ref<engine::Sprite>(icons[i].get()); }
    float timeParameter() { return scrubber->animator->GetFloat("time"); }

    runner::EngineHost host;
    std::shared_ptr<engine::AnimatorController> controller;
    std::shared_ptr<engine::Texture2D> texture;
    std::vector<std::shared_ptr<engine::Sprite>> icons;
    Ref<transition_slider> scrubber;
    Ref<engine::Slider> slider;
    Ref<engine::Image> handle;
};

// The band is the value divided by 0.2 with the fraction dropped: 0.45 gives 2.25 and so icon 2,
// while 0.8 already belongs to icon 4. The full value 1 would be band 5, which has no icon, so the
// one shown before stays.
TEST_F(SliderTest, TheHandleShowsTheIconOfEachFifthAndKeepsTheLastOneAtTheEnd) {
    build();
    ASSERT_TRUE(scrubber->animator) << "found on its own object";
    struct Case {
        float value;
        int icon;  // -1: the icon shown before stays
    };
    const int before = 3;
    for (const Case c : {Case{0.19f, 0}, Case{0.2f, 1}, Case{0.45f, 2}, Case{0.79f, 3}, Case{0.8f, 4},
                         Case{0.999f, 4}, Case{1.0f, -1}}) {
        SCOPED_TRACE(c.value);
        // Going through band 3 first gives each case the same known icon to start from, which is
        // also the one expected to stay at 1.
        slider->setValue(0.7f);  // band 3
        slider->setValue(c.value);
        EXPECT_FLOAT_EQ(timeParameter(), c.value) << "every value reaches the animation";
        EXPECT_EQ(handle->sprite().get(), icon(c.icon < 0 ? before : c.icon).get());
        // previousSprite has to follow the handle, as it is what remains to be shown when a value
        // has no icon.
        EXPECT_EQ(scrubber->previousSprite.get(), handle->sprite().get());
    }
}

TEST_F(SliderTest, ABandWithoutAnIconKeepsTheIconShownBefore) {
    build(3);
    // The range is widened because the slider would otherwise hold 1.5 and -0.5 within 0 to 1, and
    // the scrubber would not see them.
    slider->setMinValue(-1.0f);
    slider->setMaxValue(2.0f);
    // With three icons these values fall into bands 3, 4, 7 and -2, none of which has one. A
    // negative band must be turned away just like one past the end.
    for (float value : {0.6f, 0.99f, 1.5f, -0.5f}) {
        SCOPED_TRACE(value);
        slider->setValue(0.45f);  // band 2, the last icon there is
        slider->setValue(value);
        EXPECT_FLOAT_EQ(timeParameter(), value) << "nothing is clamped";
        EXPECT_EQ(handle->sprite().get(), icon(2).get());
    }
    // Truncation towards zero puts a little below 0 in band 0.
    slider->setValue(-0.1f);
    // -0.1 / 0.2 is -0.5, which truncates to 0, whereas -0.5 above gave -2.
    EXPECT_EQ(handle->sprite().get(), icon(0).get());
}

// No earlier value has chosen an icon, so there is none to keep and the handle is left without a
// sprite.
TEST_F(SliderTest, AtTheEndBeforeAnyBandTheHandleIsEmpty) {
    build();
    slider->setValue(1.0f);
    EXPECT_EQ(handle->sprite().get(), nullptr);
    EXPECT_FLOAT_EQ(timeParameter(), 1.0f);
}

class HintsTest : public ::testing::Test, public test::Headless<runner::EngineHost> {
protected:
    // With frames of 0.1 s, ten frames make one second.
    HintsTest() { frameTime = 0.1; }
};

// The transitions event fires by itself on the first frame; DelayAniamtion fires one second after
// each call of DelayAnimation. Two overlapping calls show that a new request neither restarts nor
// swallows the one still waiting.
TEST_F(HintsTest, DelayedCallbacksRunAfterTheDelayOncePerRequest) {
    host.world().beginBatch();
    auto& delays = GameObject::create("Panel").addComponent<DelayTransitions>();
    int atOnce = 0;
    int later = 0;
    delays.transitions.addListener([&] { ++atOnce; });
    delays.DelayAniamtion.addListener([&] { ++later; });
    host.world().endBatch();
    EXPECT_EQ(atOnce, 0) << "before the first frame, not at creation";
    frames(1);
    EXPECT_EQ(atOnce, 1);
    delays.DelayAnimation();
    frames(9);
    EXPECT_EQ(later, 0);
    // Made nine frames after the first request, so the first is due on the next frame and this one
    // nine frames after that.
    delays.DelayAnimation();
    frames(1);
    EXPECT_EQ(later, 1) << "one second of game time";
    frames(9);
    EXPECT_EQ(later, 2) << "each request runs its own routine";
    EXPECT_EQ(atOnce, 1);
}

// The orientation is the test parameter, because it decides whether the hand begins to rock at
// once or waits.
class HandTest : public ::testing::TestWithParam<engine::ScreenOrientation>,
                 public test::Headless<runner::EngineHost> {
protected:
    HandTest() { frameTime = 0.1; }
    HelperHandDummy& hand(bool x, bool y) {
        // Set before the hand exists, since the orientation at its start is the one that counts.
        host.screen().setOrientation(GetParam());
        host.world().beginBatch();
        GameObject& object = GameObject::create("Hand");
        object.transform().setLocalPosition({10.0f, 20.0f, 0.0f});
        auto& h = object.addComponent<HelperHandDummy>();
        h.offset = 30.0f;
        // The flags choose the axes along which the hand rocks; with both set it moves diagonally.
        h.X = x;
        h.Y = y;
        host.world().endBatch();
        return h;
    }
};

TEST_P(HandTest, StartsAtOnceInLandscapeLeftAndAfterThreeSecondsOtherwise) {
    HelperHandDummy& h = hand(true, true);
    const bool atOnce = GetParam() == engine::ScreenOrientation::LandscapeLeft;
    frames(1);
    EXPECT_EQ(engine::Tween::isTweening(h.gameObject()), atOnce);
    // Turning the device during the grace changes nothing.
    host.screen().setOrientation(engine::ScreenOrientation::LandscapeLeft);
    // 29 frames, or 2.9 s, have now passed, just short of the three-second wait. The two frames
    // after the check carry it past.
    frames(28);
    EXPECT_EQ(engine::Tween::isTweening(h.gameObject()), atOnce);
    frames(2);
    ASSERT_TRUE(engine::Tween::isTweening(h.gameObject()));
    frames(atOnce ? 0 : 5);  // half a second, one leg out
    const engine::Vector3 p = h.transform().localPosition();
    EXPECT_GT(p.x, 10.0f);
    EXPECT_GT(p.y, 20.0f);
    EXPECT_NEAR(p.x - 10.0f, p.y - 20.0f, 1e-4) << "diagonally";
}

TEST_P(HandTest, DisableTakesTheHandAway) {
    HelperHandDummy& h = hand(false, true);
    // Four seconds outlast the wait, so the hand is rocking in each of the orientations when
    // Disable comes.
    frames(40);
    // Taken before Disable, since h must not be used once its object is gone. The reference turns
    // false when the object is destroyed.
    Ref<GameObject> object(&h.gameObject());
    h.Disable();
    frames(1);
    EXPECT_FALSE(object);
    // The tween must go with its object; one left behind would go on counting as live.
    EXPECT_EQ(engine::Tween::liveCount(), 0u);
}

// One orientation starts at once and two wait. LandscapeRight is among them to show that landscape
// in general is not enough.
INSTANTIATE_TEST_SUITE_P(Orientations, HandTest,
                         ::testing::Values(engine::ScreenOrientation::LandscapeLeft,
                                           engine::ScreenOrientation::Portrait,
                                           engine::ScreenOrientation::LandscapeRight));

}  // namespace
}  // namespace arbook::menu_hints_test
