// Session commands reach the UI through the runner's input: `click PATH`
// taps an element's centre, and the pointer commands drive the event system.
#include <gtest/gtest.h>

#include <string>

#include "app/play_session.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::RectTransform;

// The host is a member, so it is built before the constructor body starts creating objects. The
// click counters are what the tests read, since a click leaves no other trace here.
class UiSessionTest : public ::testing::Test {
public:
    UiSessionTest() {
        auto& canvasObject = GameObject::create("Canvas");
        canvasObject.addComponent<RectTransform>();
        canvas = &canvasObject.addComponent<engine::Canvas>();
        // The buttons are 120 high and 300 above and below the middle, so they cover 240 to 360 on
        // either side and a point on one can't hit the other.
        play = &button("Play", {0, 300});
        locked = &button("Locked", {0, -300});
        locked->setInteractable(false);
        play->onClick.addListener([this] { ++playClicks; });
        locked->onClick.addListener([this] { ++lockedClicks; });
    }

    // Needs the "Canvas" object to exist already, as the result of find is dereferenced unchecked;
    // the constructor therefore creates it first.
    engine::Button& button(const std::string& name, engine::Vector2 at) {
        auto& object = GameObject::create(name);
        object.transform().setParent(&GameObject::find("Canvas")->transform(), false);
        auto& rect = object.addComponent<RectTransform>();
        rect.setSizeDelta({300, 120});
        rect.setAnchoredPosition(at);
        object.addComponent<engine::Image>();
        return object.addComponent<engine::Button>();
    }

    // Runs the script; returns what the runner wrote about failures.
    std::string run(const std::string& text) {
        return runner::test::playSession(host, text, "ui.session", outcome);
    }

    runner::EngineHost host;
    engine::Canvas* canvas = nullptr;
    engine::Button* play = nullptr;
    engine::Button* locked = nullptr;
    int playClicks = 0;
    int lockedClicks = 0;
    runner::SessionOutcome outcome;
};

TEST_F(UiSessionTest, ClickRaisesOnClickOnlyOnAnInteractableButton) {
    EXPECT_EQ(run("click Canvas/Play\nclick Canvas/Locked\n"), "");
    EXPECT_EQ(playClicks, 1);
    EXPECT_EQ(lockedClicks, 0);
    locked->setInteractable(true);
    EXPECT_EQ(run("click Canvas/Locked\n"), "");
    EXPECT_EQ(lockedClicks, 1);
}

TEST_F(UiSessionTest, TapAndPointerCommandsReachTheEventSystem) {
    // The canvas covers the 1080 x 1920 screen; Play is centred 300 above its middle.
    EXPECT_EQ(run("tap 540 1260\ndown 540 1260\nup 540 1260\ndown 540 1260\nmove 900 100\nup 900 100\n"), "");
    // The tap gives one click and the down and up on one spot the second. The third press is let
    // go at (900, 100), outside Play's 390 to 690 by 1200 to 1320, and adds none.
    EXPECT_EQ(playClicks, 2) << "the press dragged away did not click";
}

TEST_F(UiSessionTest, ClickFailsOnWhatIsNotShown) {
    // Play still exists but has nothing on screen, while Missing was never created, so the two
    // lines fail for different reasons. The second message also shows that the script goes on
    // after a failed command.
    canvas->setEnabled(false);
    const std::string failures = run("click Canvas/Play\nclick Canvas/Missing\n");
    EXPECT_NE(failures.find("ui.session:1: click: Canvas/Play has no screen rectangle"), std::string::npos)
        << failures;
    EXPECT_NE(failures.find("ui.session:2: click: Canvas/Missing is missing"), std::string::npos) << failures;
    EXPECT_EQ(outcome.commandsFailed, 2);
    EXPECT_EQ(playClicks, 0);
}

TEST_F(UiSessionTest, DragScrollsAScrollView) {
    auto& view = *GameObject::find("Canvas/Play");
    // With the button disabled, the drag is left to the ScrollRect added to the same object below.
    view.getComponent<engine::Button>()->setEnabled(false);
    auto& contentObject = GameObject::create("Content");
    contentObject.transform().setParent(&view.transform(), false);
    auto& content = contentObject.addComponent<RectTransform>();
    content.setSizeDelta({900, 120});
    // The pivot on the left edge makes the anchored x the content's left end: at -150 it meets the
    // left end of the 300 wide view, and 600 of its 900 stay hidden to the right.
    content.setPivot({0, 0.5f});
    content.setAnchoredPosition({-150, 0});
    auto& scroll = view.addComponent<engine::ScrollRect>();
    scroll.setContent(&content);
    // Inertia would let the content glide on after the release, and the end position would no
    // longer be the drag distance alone.
    scroll.setInertia(false);
    EXPECT_EQ(run("drag 600 1260 500 1260 0.1\n"), "");
    // The pointer goes from 600 to 500, so the content moves by -100, from -150 to -250.
    EXPECT_NEAR(content.anchoredPosition().x, -250.0f, 1e-3f);
}

}  // namespace
}  // namespace arbook
