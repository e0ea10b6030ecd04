// Virtual buttons: which reports reach them, the order of their callbacks
// and callbacks withdrawn while a report is delivered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ar/scripted_tracker.hpp"
#include "platform/ar/tracker_fixture.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::VirtualButtonBehaviour;
using testing::calls;
using testing::record;

// Each test starts with a Lungs page that has one button, ShowInside, under it. Reports made on
// camera() wait in order until frame() delivers them, so several can be played out in one frame.
class VirtualButtonTest : public ::testing::Test, public engine_ar_test::TrackerFixture {
public:
    VirtualButtonTest() : lungs(page("Lungs")), show(button(lungs, "ShowInside")) {}

    // The callbacks outlive this call, so each holds its own copy of who. Pressed() is read when
    // the callback runs, which shows whether the state changes before or after the call.
    void noteBoth(VirtualButtonBehaviour& b, const std::string& who) {
        b.registerOnButtonPressed([who](VirtualButtonBehaviour& vb) {
            record(who + " pressed " + vb.VirtualButtonName + (vb.Pressed() ? " (down)" : " (up)"));
        });
        b.registerOnButtonReleased([who](VirtualButtonBehaviour& vb) {
            record(who + " released " + vb.VirtualButtonName + (vb.Pressed() ? " (down)" : " (up)"));
        });
    }

    // Must stay declared before show: members are set up in this order, and making the button
    // needs the page to parent it to.
    GameObject& lungs;
    VirtualButtonBehaviour& show;
};

TEST_F(VirtualButtonTest, CallbacksRunInRegistrationOrderWithTheNewState) {
    noteBoth(show, "a");
    noteBoth(show, "b");
    // Reports are delivered in the order they were made, so the page is already tracked when the
    // press from the same frame arrives.
    camera().found("Lungs");
    camera().press("ShowInside");
    frame();
    EXPECT_TRUE(show.Pressed());
    camera().press("ShowInside");  // already down: no second press
    frame();
    camera().release("ShowInside");
    camera().release("ShowInside");
    frame();
    EXPECT_FALSE(show.Pressed());
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"a pressed ShowInside (down)", "b pressed ShowInside (down)",
                                        "a released ShowInside (up)", "b released ShowInside (up)"}));
}

TEST_F(VirtualButtonTest, AButtonOnAnUntrackedPageCannotBePressed) {
    noteBoth(show, "a");
    // This press is delivered and dropped in the frame below, so the page found afterwards has
    // nothing to catch up on.
    camera().press("ShowInside");
    frame();
    EXPECT_FALSE(show.Pressed());
    camera().found("Lungs");
    frame();
    EXPECT_FALSE(show.Pressed()) << "a press is not remembered for a page seen later";
    EXPECT_TRUE(calls().empty());
}

TEST_F(VirtualButtonTest, LosingThePageReleasesItsButtonsBeforeTheLostCall) {
    class LostNote : public engine::DefaultTrackableEventHandler {
    protected:
        void OnTrackingLost() override { record("page lost"); }
    };
    // This is a second handler on the page, next to the default one that page() added.
    lungs.addComponent<LostNote>();
    GameObject& heart = page("Heart");
    VirtualButtonBehaviour& other = button(heart, "ShowInside");
    noteBoth(show, "lungs");
    noteBoth(other, "heart");
    camera().found("Lungs");
    camera().found("Heart");
    camera().press("ShowInside");  // the same name on both pages
    // No release is reported. Losing the page releases its button by itself and runs the release
    // callbacks before the handler hears of the loss; Heart's button of the same name stays down.
    camera().lost("Lungs");
    frame();
    EXPECT_FALSE(show.Pressed());
    EXPECT_TRUE(other.Pressed());
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"lungs pressed ShowInside (down)", "heart pressed ShowInside (down)",
                                        "lungs released ShowInside (up)", "page lost"}));
}

TEST_F(VirtualButtonTest, WithdrawingDuringDeliveryShowsFromTheNextReport) {
    // Declared ahead so that the lambda can name it. Both ids are captured by reference and have
    // their values by the time the press is delivered in frame().
    VirtualButtonBehaviour::CallbackId second = 0;
    VirtualButtonBehaviour::CallbackId first = show.registerOnButtonPressed([&](VirtualButtonBehaviour& vb) {
        record("first");
        vb.unregisterOnButtonPressed(first);   // itself
        vb.unregisterOnButtonPressed(second);  // one still waiting in this delivery
        vb.registerOnButtonPressed([](VirtualButtonBehaviour&) { record("added"); });
    });
    second = show.registerOnButtonPressed([](VirtualButtonBehaviour&) { record("second"); });
    EXPECT_NE(first, second);
    show.unregisterOnButtonPressed(12345);  // unknown: nothing
    camera().found("Lungs");
    camera().press("ShowInside");
    // The button has to come up before another press counts. The first press runs "first" and also
    // "second", although it was withdrawn during that delivery, but not yet "added". The second
    // press finds both gone and runs "added" alone.
    camera().release("ShowInside");
    camera().press("ShowInside");
    frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{"first", "second", "added"}));
}

TEST_F(VirtualButtonTest, InactiveButtonsAreNotPressedAndDeactivatingDropsAPress) {
    GameObject& other = button(lungs, "Play").gameObject();
    other.setActive(false);
    auto& play = *other.getComponent<VirtualButtonBehaviour>();
    noteBoth(show, "a");
    camera().found("Lungs");
    camera().press("Play");
    camera().press("ShowInside");
    frame();
    EXPECT_FALSE(play.Pressed());
    // Unlike losing the page, switching the button off clears the press at once and runs no
    // release callback, so code that waits for a release will not hear of it.
    show.gameObject().setActive(false);
    EXPECT_FALSE(show.Pressed());
    EXPECT_EQ(calls(), (std::vector<std::string>{"a pressed ShowInside (down)"})) << "no release call";
}

}  // namespace
}  // namespace arbook
