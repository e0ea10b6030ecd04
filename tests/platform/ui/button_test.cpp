/*
 * Checks when a button turns a pointer press into a click, and how canvas groups above it affect
 * that and the alpha of what they hold. The fixture nests a button in a panel group in an outer
 * group, and its listener counts clicks. Tests change the state of these objects, send pointer
 * input through the inherited helpers, then read the counter and the button's own state.
 */
#include "platform/ui/button.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/canvas_group.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace arbook {
namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::GameObject;

// A button at (100, 100) inside a group panel inside an outer group.
class ButtonTest : public ::testing::Test, public testing::UiFixture {
public:
    ButtonTest() {
        auto& root = canvas();
        outer = &root.addComponent<CanvasGroup>();
        auto& panelObject = element("Panel", root, {100, 100}, {300, 300}, false);
        panel = &panelObject.addComponent<CanvasGroup>();
        buttonObject = &element("Button", panelObject, {100, 100}, {80, 40});
        button = &buttonObject->addComponent<Button>();
        button->onClick.addListener([this] { ++clicks; });
        frame();
    }
    CanvasGroup* outer = nullptr;
    CanvasGroup* panel = nullptr;
    GameObject* buttonObject = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, ClicksThroughThePointerOnlyWhenItWorks) {
    struct Case {
        const char* name;
        std::function<void(ButtonTest&)> set;
        bool clicks;
    };
    const Case cases[] = {
        {"as made", [](ButtonTest&) {}, true},
        {"not interactable", [](ButtonTest& t) { t.button->setInteractable(false); }, false},
        {"disabled", [](ButtonTest& t) { t.button->setEnabled(false); }, false},
        {"inactive", [](ButtonTest& t) { t.buttonObject->setActive(false); }, false},
        {"its group not interactable", [](ButtonTest& t) { t.panel->setInteractable(false); }, false},
        {"an outer group not interactable", [](ButtonTest& t) { t.outer->setInteractable(false); }, false},
        {"an inner group cannot turn back on what an outer one turned off",
         [](ButtonTest& t) {
             t.outer->setInteractable(false);
             t.panel->setInteractable(true);
         },
         false},
        {"a group ignoring its parents",
         [](ButtonTest& t) {
             t.outer->setInteractable(false);
             // The panel itself still allows interaction, so once it stops listening to its
             // parents the outer group's refusal no longer counts.
             t.panel->setIgnoreParentGroups(true);
         },
         true},
        {"a disabled group has no say",
         [](ButtonTest& t) {
             t.panel->setInteractable(false);
             // The refusal set just above belongs to a disabled group and is skipped, so the click
             // goes through.
             t.panel->setEnabled(false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*this);
        // All cases share one fixture, so the count restarts here and each case expects exactly
        // one click or none.
        clicks = 0;
        tap(100, 100);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        // The query must agree with the real outcome, so it also answers false for a disabled
        // component or an inactive object, not just for a cleared flag.
        EXPECT_EQ(button->isInteractable(), c.clicks);
        // Back to the start for the next case.
        button->setInteractable(true);
        button->setEnabled(true);
        buttonObject->setActive(true);
        // Both groups are restored in full, or a case such as the one ignoring its parents would
        // change the result of those after it.
        for (CanvasGroup* group : {outer, panel}) {
            group->setInteractable(true);
            group->setIgnoreParentGroups(false);
            group->setEnabled(true);
        }
        frame(30);
    }
}

TEST_F(ButtonTest, ANonInteractableButtonStillTakesThePressFromWhatIsBehindIt) {
    auto& behind = *GameObject::find("Panel");
    behind.addComponent<engine::Image>();
    // The panel covers the button's area and would record a press that reached it. An empty call
    // list therefore shows that the button took the press even though it did not click.
    behind.addComponent<testing::PressProbe>();
    button->setInteractable(false);
    tap(100, 100);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(testing::calls().empty());
}

TEST_F(ButtonTest, RaisingOnClickDirectlyBypassesTheChecks) {
    button->setInteractable(false);
    panel->setInteractable(false);
    // Invoking the event runs its listeners without asking the button or its groups, so code that
    // raises it directly has to check interactability itself.
    button->onClick.invoke();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ReleasingOffTheButtonDoesNotClick) {
    down(100, 100);
    EXPECT_TRUE(button->isPressed());
    // The release lands outside the 80 by 40 button. It still clears the pressed state, but a
    // click needs press and release on the button.
    up(300, 300);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(clicks, 0);
}

TEST(CanvasGroupTest, AlphaIsClampedAndMultipliesDownTheTree) {
    testing::UiFixture ui;
    auto& root = ui.canvas();
    root.addComponent<CanvasGroup>().setAlpha(0.5f);
    auto& panelObject = ui.element("Panel", root, {0, 0}, {10, 10}, false);
    auto& group = panelObject.addComponent<CanvasGroup>();
    // Values above 1 are stored as 1, so the getter returns the clamped number and not the one
    // passed in.
    group.setAlpha(2.0f);
    EXPECT_EQ(group.alpha(), 1.0f);
    group.setAlpha(0.5f);
    auto& leaf = ui.element("Leaf", panelObject, {0, 0}, {10, 10}, false);
    // The leaf has no group of its own; its alpha is the product of those above it, 0.5 * 0.5 =
    // 0.25.
    EXPECT_FLOAT_EQ(CanvasGroup::combinedAt(leaf).alpha, 0.25f);
    // Clamped to 0 before multiplying; otherwise the result would be 0.5 * -1 = -0.5.
    group.setAlpha(-1.0f);
    EXPECT_EQ(CanvasGroup::combinedAt(leaf).alpha, 0.0f);
}

}  // namespace
}  // namespace arbook
