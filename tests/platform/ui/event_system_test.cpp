/*
 * Drives scripted taps, drags and touches through the event system and checks which handlers hear
 * of them, and in what order. The probes on the elements append entries such as "Front.Down" to
 * one shared list, reached through calls(), and the tests compare that whole list, so a surplus
 * event fails as surely as a missing one. A test with several gestures clears the list between
 * them. The layout built in the constructor provides overlap, nesting and an element without
 * handlers of its own.
 */
#include "platform/ui/event_system.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/input.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Vector2;
using testing::calls;
using testing::DragProbe;
using testing::PressProbe;
using Calls = std::vector<std::string>;

// Back (0..200) under Front (100..200, drawn later so on top), Other apart,
// and a draggable Panel holding a pressable Item and a bare Picture.
class EventSystemTest : public ::testing::Test, public testing::UiFixture {
protected:
    // Elements are added from back to front, and that order decides which one a tap on an overlap
    // reaches. Picture gets no probe, so whatever happens on it has to be handled by Panel.
    EventSystemTest() {
        auto& root = canvas();
        element("Back", root, {100, 100}, {200, 200}).addComponent<PressProbe>();
        element("Front", root, {150, 150}, {100, 100}).addComponent<PressProbe>();
        element("Other", root, {500, 100}, {100, 100}).addComponent<PressProbe>();
        panel = &element("Panel", root, {400, 400}, {200, 200});
        panel->addComponent<DragProbe>();
        element("Item", *panel, {400, 400}, {50, 50}).addComponent<PressProbe>();
        element("Picture", *panel, {460, 460}, {40, 40});
        frame();
    }
    GameObject* panel = nullptr;
};

TEST_F(EventSystemTest, PointerSequencesReachTheRightElements) {
    struct Case {
        const char* name;
        std::function<void(EventSystemTest&)> act;
        Calls expected;
    };
    // In the takeover case the pointer travels 60 pixels in three steps. Once the drag begins,
    // Item gets its Up early, before the first Panel.Drag, and no Click follows. The three steps
    // then give three Drag entries.
    const Case cases[] = {
        {"a tap clicks the topmost element only",
         [](EventSystemTest& t) { t.tap(180, 180); },
         {"Front.Down", "Front.Up", "Front.Click"}},
        {"a tap where only the back shows",
         [](EventSystemTest& t) { t.tap(50, 50); },
         {"Back.Down", "Back.Up", "Back.Click"}},
        {"a tap on nothing", [](EventSystemTest& t) { t.tap(900, 900); }, {}},
        {"up goes to the pressed element; no click elsewhere",
         [](EventSystemTest& t) {
             // The release lies over Other, yet Back hears the Up because it took the press. Other
             // gets neither an Up nor a Click.
             t.down(50, 50);
             t.up(500, 100);
         },
         {"Back.Down", "Back.Up"}},
        {"a small wobble still clicks",
         [](EventSystemTest& t) {
             // The pointer ends about 5.4 pixels from the press, which still counts as holding
             // still.
             t.down(50, 50);
             t.move(55, 52);
             t.up(55, 52);
         },
         {"Back.Down", "Back.Up", "Back.Click"}},
        {"dragging away and back cancels the click",
         [](EventSystemTest& t) {
             // Moving 40 pixels away loses the click for good, even though the release is back on
             // the very point of the press.
             t.down(50, 50);
             t.move(90, 50);
             t.move(50, 50);
             t.up(50, 50);
         },
         {"Back.Down", "Back.Up"}},
        {"a drag from a pressable child is taken over by the draggable parent",
         [](EventSystemTest& t) { t.drag(400, 400, 340, 400, 3); },
         {"Item.Down", "Panel.InitDrag", "Panel.BeginDrag", "Item.Up", "Panel.Drag", "Panel.Drag",
          "Panel.Drag", "Panel.EndDrag"}},
        {"drag and end drag stay with the element where the drag began",
         [](EventSystemTest& t) {
             // The press starts on Picture and is taken by Panel. The pointer then passes over
             // Other and Front, and neither may receive anything.
             t.down(460, 460);
             t.move(500, 100);
             t.move(180, 180);
             t.up(180, 180);
         },
         {"Panel.InitDrag", "Panel.BeginDrag", "Panel.Drag", "Panel.Drag", "Panel.EndDrag"}},
        {"a tap on a child without handlers goes to the parent's",
         [](EventSystemTest& t) { t.tap(460, 460); },
         {"Panel.InitDrag"}},
        {"a tap on a pressable child in a draggable parent clicks it",
         [](EventSystemTest& t) { t.tap(400, 400); },
         {"Item.Down", "Panel.InitDrag", "Item.Up", "Item.Click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene and one list, so each gesture has to end with a release, and
        // the entries of the case before must go.
        calls().clear();
        c.act(*this);
        EXPECT_EQ(calls(), c.expected);
    }
}

TEST_F(EventSystemTest, WhatTheRaycastSkips) {
    auto& front = *GameObject::find("Front");
    // The point (180, 180) lies in both Front and Back, so the tap falls through to Back once
    // Front stops being a target.
    front.getComponent<engine::Image>()->setRaycastTarget(false);
    tap(180, 180);
    EXPECT_EQ(calls(), (Calls{"Back.Down", "Back.Up", "Back.Click"}));

    calls().clear();
    // The raycast switch goes back on so that the disabled graphic alone explains the next miss.
    front.getComponent<engine::Image>()->setRaycastTarget(true);
    front.getComponent<engine::Image>()->setEnabled(false);
    tap(180, 180);
    EXPECT_EQ(calls(), (Calls{"Back.Down", "Back.Up", "Back.Click"})) << "a disabled graphic is not hit";

    calls().clear();
    // Back took the previous tap, so the canvas switch is what silences it here.
    GameObject::find("Canvas")->getComponent<engine::Canvas>()->setEnabled(false);
    tap(50, 50);
    EXPECT_EQ(calls(), Calls{}) << "a disabled canvas takes no pointer";
}

TEST_F(EventSystemTest, ADisabledHandlerPassesThePressToTheNextOneUp) {
    // Item's image still takes the hit, but the search for a handler passes over the disabled
    // probe. Panel handles drags and no presses, hence the lone InitDrag.
    GameObject::find("Item")->getComponent<PressProbe>()->setEnabled(false);
    tap(400, 400);
    EXPECT_EQ(calls(), (Calls{"Panel.InitDrag"}));
}

TEST_F(EventSystemTest, AnElementDeactivatedDuringThePressGetsNothingMore) {
    down(50, 50);
    // Back goes inactive while it holds the press, so the release at the same point brings neither
    // Up nor Click.
    GameObject::find("Back")->setActive(false);
    up(50, 50);
    EXPECT_EQ(calls(), (Calls{"Back.Down"}));
}

TEST_F(EventSystemTest, QuickSecondTapCountsAsADoubleClick) {
    auto* back = GameObject::find("Back")->getComponent<PressProbe>();
    tap(50, 50);
    EXPECT_EQ(back->lastClickCount, 1);
    tap(50, 50);
    EXPECT_EQ(back->lastClickCount, 2);
    // Thirty frames are a long enough pause for the next tap to start counting from one again.
    frame(30);
    tap(50, 50);
    EXPECT_EQ(back->lastClickCount, 1);
}

TEST_F(EventSystemTest, TouchesDriveThePointerToo) {
    // With mouse simulation off, the events below can come from the touch itself and not from a
    // mouse made out of it.
    input.setSimulateMouseWithTouches(false);
    script.touch(0, engine::TouchPhase::Began, 50, 50);
    frame();
    script.touch(0, engine::TouchPhase::Ended, 50, 50);
    frame();
    EXPECT_EQ(calls(), (Calls{"Back.Down", "Back.Up", "Back.Click"}));
}

TEST_F(EventSystemTest, ADisabledEventSystemDropsThePress) {
    auto& events = engine::EventSystem::current();
    down(50, 50);
    // The release happens while the system is off. Back gets no Up, then or after the system is
    // enabled again, and the tap on Front starts a sequence of its own.
    events.setEnabled(false);
    up(50, 50);
    events.setEnabled(true);
    tap(180, 180);
    EXPECT_EQ(calls(), (Calls{"Back.Down", "Front.Down", "Front.Up", "Front.Click"}));
}

TEST_F(EventSystemTest, IsMadeOnceAfterTheInputHook) {
    // A second canvas waking finds the same event system, and the first frame
    // after a press already sees it.
    canvas("Second");
    EXPECT_EQ(&engine::EventSystem::current(), world.findService<engine::EventSystem>());
    down(50, 50);
    // Stops the test here when there is no press, as the next line dereferences it.
    ASSERT_NE(engine::EventSystem::current().currentPress(), nullptr);
    EXPECT_EQ(engine::EventSystem::current().currentPress()->pointerPress.get(), GameObject::find("Back"));
    up(50, 50);
}

}  // namespace
}  // namespace arbook
