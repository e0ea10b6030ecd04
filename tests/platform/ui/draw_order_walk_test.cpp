// The draw-order walk kept from frame to frame remembers what each component
// it met is. After frames in which nothing changed, each change to the
// hierarchy, the components or their switches gives the list a fresh walk
// gives: the same graphics, canvases, alphas, raycast switches, rectangles
// and kinds, in the same order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/draw_order.hpp"
#include "platform/ui/raw_image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace arbook::engine {
namespace {

// Two canvases hold five graphics: Panel, Icon, Label and Video under Main, and Badge under Top.
// The panel's group covers Icon and Label but not Video, so a change to that group must leave
// Video's entry alone.
struct Hierarchy : testing::UiFixture {
    Hierarchy() {
        GameObject& main = canvas("Main");
        mainCanvas = main.getComponent<Canvas>();
        panel = &element("Panel", main, {200, 150}, {400, 300});
        panelGroup = &panel->addComponent<CanvasGroup>();
        // With the group at half alpha, removing it or switching it off must show in the alphas of
        // the panel and its children. At full alpha those cases would leave the list as it was.
        panelGroup->setAlpha(0.5f);
        icon = &element("Icon", *panel, {100, 100}, {80, 80});
        label = &element("Label", *panel, {250, 200}, {200, 40}, false);
        label->addComponent<Text>().setText("The heart pumps");
        video = &element("Video", main, {300, 80}, {60, 40}, false);
        video->addComponent<RawImage>();
        GameObject& top = canvas("Top");
        topCanvas = top.getComponent<Canvas>();
        // The sorting-order case later takes this 3 down to -2, which has to change the order of
        // the list.
        topCanvas->setSortingOrder(3);
        badge = &element("Badge", top, {50, 250}, {30, 30});
    }

    // These pointers own nothing, and some changes destroy what they point to, so a scene is of
    // use for one change and is then thrown away.
    Canvas* mainCanvas = nullptr;
    Canvas* topCanvas = nullptr;
    GameObject* panel = nullptr;
    CanvasGroup* panelGroup = nullptr;
    GameObject* icon = nullptr;
    GameObject* label = nullptr;
    GameObject* video = nullptr;
    GameObject* badge = nullptr;
};

// One edit to a fresh Hierarchy, with the label that a failure is reported under.
struct WalkChange {
    const char* what;
    std::function<void(Hierarchy&)> change;
};

// An entry added here must alter the described list, since the test also fails when the list stays
// the same.
const WalkChange kWalkChanges[] = {
    {"object deactivated", [](Hierarchy& h) { h.panel->setActive(false); }},
    {"sibling order", [](Hierarchy& h) { h.video->transform().setAsFirstSibling(); }},
    {"moved to the other canvas",
     [](Hierarchy& h) { h.icon->transform().setParent(h.badge->transform().parent(), false); }},
    {"graphic replaced by another kind",
     [](Hierarchy& h) {
         // Immediate destruction takes the old Image away before the new graphic is added, so no
         // frame runs with the icon lacking one.
         Object::destroyImmediate(h.icon->getComponent<Image>());
         h.icon->addComponent<RawImage>();
     }},
    {"image replaced by an image",
     [](Hierarchy& h) {
         // Name, canvas, alpha and kind come out the same for the new image. The instance id in
         // the description is what tells the two apart.
         Object::destroyImmediate(h.icon->getComponent<Image>());
         h.icon->addComponent<Image>();
     }},
    {"rectangle removed",
     [](Hierarchy& h) { Object::destroyImmediate(h.badge->getComponent<RectTransform>()); }},
    {"group added",
     [](Hierarchy& h) {
         // Video has no group above it, so its own group alone halves its alpha and takes away its
         // raycast blocking.
         auto& group = h.video->addComponent<CanvasGroup>();
         group.setAlpha(0.5f);
         group.setBlocksRaycasts(false);
     }},
    {"group removed", [](Hierarchy& h) { Object::destroyImmediate(h.panelGroup); }},
    {"group switched off", [](Hierarchy& h) { h.panelGroup->setEnabled(false); }},
    {"group alpha and interaction",
     [](Hierarchy& h) {
         h.panelGroup->setAlpha(0.25f);
         h.panelGroup->setInteractable(false);
     }},
    {"second group ignoring its parents",
     [](Hierarchy& h) { h.icon->addComponent<CanvasGroup>().setIgnoreParentGroups(true); }},
    {"canvas nested under the panel and switched off",
     [](Hierarchy& h) { h.panel->addComponent<Canvas>().setEnabled(false); }},
    {"canvas removed", [](Hierarchy& h) { Object::destroyImmediate(h.topCanvas); }},
    {"canvas switched off", [](Hierarchy& h) { h.mainCanvas->setEnabled(false); }},
    {"sorting order", [](Hierarchy& h) { h.topCanvas->setSortingOrder(-2); }},
    {"graphic switched off", [](Hierarchy& h) { h.badge->getComponent<Image>()->setEnabled(false); }},
    {"object destroyed", [](Hierarchy& h) { Object::destroy(h.label); }},
    {"element added in front",
     [](Hierarchy& h) {
         // The new element is made last and then moved ahead of Icon and Label, so the kept walk
         // has to insert an entry among those it remembers.
         GameObject& late = h.element("Late", *h.panel, {20, 20}, {10, 10});
         late.transform().setAsFirstSibling();
     }},
};

// Turns each entry into one line of text, so that two walks compare with a plain equality and a
// failure prints readably. The rectangle is checked against the graphic's own, and a mismatch adds
// "rect?" to the line. Alphas are written with six decimals, so smaller differences do not show.
std::vector<std::string> described(const std::vector<DrawnGraphic>& drawn) {
    std::vector<std::string> out;
    for (const DrawnGraphic& d : drawn)
        out.push_back(d.graphic->gameObject().name() + " #" + std::to_string(d.graphic->instanceId()) +
                      " in " + d.rootCanvas->gameObject().name() + " alpha " + std::to_string(d.alpha) +
                      (d.interactable ? " interactable" : "") + (d.blocksRaycasts ? " blocks" : "") +
                      " kind " + std::to_string(static_cast<int>(d.kind)) +
                      (d.rect == d.graphic->rectTransform() ? "" : " rect?"));
    return out;
}

TEST(DrawOrderWalkKept, EveryChangeAfterUnchangedFramesWalksAsAFreshWalkWould) {
    for (const WalkChange& c : kWalkChanges) {
        SCOPED_TRACE(c.what);
        Hierarchy scene;
        // One walk object serves the whole case. A new one for each call would have nothing
        // remembered to go stale.
        DrawOrderWalk kept;
        scene.frame();
        const std::vector<std::string> before = described(kept.graphics(scene.world));
        ASSERT_EQ(before.size(), 5u);
        // The unchanged frames let the walk settle on its remembered state before the change
        // comes.
        for (int i = 0; i < 3; ++i) {
            scene.frame();
            EXPECT_EQ(described(kept.graphics(scene.world)), before);
        }
        c.change(scene);
        scene.frame();
        const std::vector<std::string> after = described(kept.graphics(scene.world));
        // Without this check, a change with no effect would let a stale list pass the comparison
        // with the fresh walk below.
        EXPECT_NE(after, before) << "the change shows";
        EXPECT_EQ(after, described(graphicsInDrawOrder(scene.world)));
        // A further frame with no edit shows that the walk has taken the change into what it
        // keeps.
        scene.frame();
        EXPECT_EQ(described(kept.graphics(scene.world)), after) << "and stays";
    }
}

}  // namespace
}  // namespace arbook::engine
