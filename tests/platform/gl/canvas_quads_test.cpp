// The canvas quads kept from frame to frame: after frames in which nothing
// changed, each kind of change is still seen, and the kept quads then equal
// those a fresh build makes of the same world. Worked out on the CPU; texts
// go through the renderer's text drawer, so no GL is needed.
#include "platform/gl/canvas_quads.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/object.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/raw_image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace arbook::engine {
namespace {

// A small world with something for each kind of change to act on: two overlapping images, a label
// and a raw image under one group, and a badge on a canvas of its own. The pointers let a change
// reach its target directly.
struct Canvases : testing::UiFixture {
    Canvases() {
        screen.setSize(400, 300);
        GameObject& root = canvas("Main");
        group = &element("Group", root, {200, 150}, {400, 300}, false);
        groupAlpha = &group->addComponent<CanvasGroup>();
        back = element("Back", *group, {100, 100}, {80, 80}).getComponent<Image>();
        // Front lies 20 and 10 units from Back and both are 80 wide and high, so they overlap and
        // their drawing order matters.
        front = element("Front", *group, {120, 110}, {80, 80}).getComponent<Image>();
        front->setSprite(Ref<Sprite>(red.get()));
        // Filled at one half gives the fill amount and fill method cases something to alter; a
        // simple image would not show them.
        front->setType(ImageType::Filled);
        front->setFillAmount(0.5f);
        GameObject& labelObject = element("Label", *group, {250, 200}, {200, 40}, false);
        label = &labelObject.addComponent<Text>();
        label->setText("The heart pumps");
        label->setFontSize(20);
        raw = &element("Video", *group, {300, 80}, {60, 40}, false).addComponent<RawImage>();
        raw->setTexture(Ref<Texture>(picture.get()));
        // A second canvas, so that disabling or reordering a whole canvas can be tested while Main
        // stays as it was.
        GameObject& top = canvas("Top");
        topCanvas = top.getComponent<Canvas>();
        badge = element("Badge", top, {50, 250}, {30, 30}).getComponent<Image>();
    }

    // Makes a sprite from the left half of a one-colour square texture: size 8 gives a rectangle
    // of 4 by 8.
    static std::shared_ptr<Sprite> spriteOf(const Color& color, int size) {
        auto texture = std::make_shared<Texture2D>(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) texture->setPixel(x, y, color);
        texture->apply();
        return std::make_shared<Sprite>(texture,
                                        Rect(0, 0, static_cast<float>(size) / 2, static_cast<float>(size)));
    }

    // Member initialisers run before the constructor's body, so these sprites and the picture are
    // ready when the elements take them. The shared pointers keep them alive as long as the scene.
    std::shared_ptr<Sprite> red = spriteOf(Color(1, 0, 0), 8);
    std::shared_ptr<Sprite> blue = spriteOf(Color(0, 0, 1), 16);
    std::shared_ptr<Texture2D> picture = std::make_shared<Texture2D>(4, 4);
    // These pointers own nothing. After the "element destroyed" case back must not be used again.
    GameObject* group = nullptr;
    CanvasGroup* groupAlpha = nullptr;
    Image* back = nullptr;
    Image* front = nullptr;
    Text* label = nullptr;
    RawImage* raw = nullptr;
    Canvas* topCanvas = nullptr;
    Image* badge = nullptr;
};

// A named edit of the scene; the name goes into the trace, so a failure says which change was
// missed.
struct ChangeCase {
    const char* what;
    std::function<void(Canvases&)> change;
};

// Each entry makes one kind of change that kept quads could overlook. A new setting that affects
// the drawing of a canvas belongs here too.
const ChangeCase kChanges[] = {
    {"colour", [](Canvases& c) { c.back->setColor(Color(0.2f, 0.8f, 0.2f)); }},
    {"alpha", [](Canvases& c) { c.back->setAlpha(0.4f); }},
    {"fill amount", [](Canvases& c) { c.front->setFillAmount(0.8f); }},
    {"fill method", [](Canvases& c) { c.front->setFillMethod(FillMethod::Radial360); }},
    {"image type", [](Canvases& c) { c.front->setType(ImageType::Simple); }},
    {"sprite", [](Canvases& c) { c.front->setSprite(Ref<Sprite>(c.blue.get())); }},
    {"sprite removed", [](Canvases& c) { c.front->setSprite({}); }},
    {"rectangle moved",
     [](Canvases& c) {
         c.back->rectTransform()->setAnchoredPosition({30, 40});
     }},
    {"rectangle resized",
     [](Canvases& c) {
         c.back->rectTransform()->setSizeDelta({20, 90});
     }},
    {"parent moved",
     [](Canvases& c) {
         // Only the parent changes here. The children's own rectangles keep their values, so the
         // kept quads must also notice movement higher up.
         c.group->transform().setLocalPosition({10, -5, 0});
     }},
    {"parent turned",
     [](Canvases& c) {
         c.group->transform().setLocalEulerAngles({0, 0, 30});
     }},
    {"graphic disabled", [](Canvases& c) { c.back->setEnabled(false); }},
    {"object deactivated", [](Canvases& c) { c.front->gameObject().setActive(false); }},
    {"canvas group alpha", [](Canvases& c) { c.groupAlpha->setAlpha(0.3f); }},
    {"sibling order", [](Canvases& c) { c.front->transform().setAsFirstSibling(); }},
    {"canvas disabled", [](Canvases& c) { c.topCanvas->setEnabled(false); }},
    {"sorting order", [](Canvases& c) { c.topCanvas->setSortingOrder(-1); }},
    {"text string", [](Canvases& c) { c.label->setText("The heart pumps blood"); }},
    {"text size", [](Canvases& c) { c.label->setFontSize(28); }},
    {"text colour", [](Canvases& c) { c.label->setColor(Color(1, 1, 0)); }},
    {"text moved",
     [](Canvases& c) {
         c.label->rectTransform()->setAnchoredPosition({10, 10});
     }},
    {"raw image window", [](Canvases& c) { c.raw->setUvRect(Rect(0.5f, 0, 0.5f, 1)); }},
    {"raw image texture", [](Canvases& c) { c.raw->setTexture({}); }},
    {"element added",
     [](Canvases& c) {
         // The change is in the hierarchy: no element that was already there is edited.
         c.element("Late", *c.group, {20, 20}, {10, 10});
     }},
    {"element destroyed", [](Canvases& c) { Object::destroy(&c.back->gameObject()); }},
};

TEST(CanvasQuadsKept, EveryChangeAfterUnchangedFramesShowsAsAFreshBuildWould) {
    for (const ChangeCase& c : kChanges) {
        SCOPED_TRACE(c.what);
        // Each case gets a new scene and new kept quads, so changes never add up.
        Canvases scene;
        CanvasQuads kept;
        scene.frame();
        kept.build(scene.world);
        // Copies, not references: the later builds work on the same object, and the old state is
        // needed for comparison.
        const std::vector<CanvasVertex> before = kept.vertices();
        const std::vector<CanvasBatch> batchesBefore = kept.batches();
        ASSERT_FALSE(before.empty());
        for (int i = 0; i < 5; ++i) {
            // build() returns whether it had to rebuild anything. Several idle frames show that
            // the result stays kept, not just once.
            scene.frame();
            EXPECT_FALSE(kept.build(scene.world)) << "nothing changed";
        }
        EXPECT_TRUE(kept.vertices() == before);

        c.change(scene);
        scene.frame();
        EXPECT_TRUE(kept.build(scene.world));
        // Either list may carry the change. The red and blue sprites both cover half of their
        // texture, 4 of 8 and 8 of 16 pixels, so swapping them can leave the vertices alike and
        // show only in the batches.
        EXPECT_TRUE(kept.vertices() != before || kept.batches() != batchesBefore) << "the change shows";
        // Built from nothing in the same world, this is the reference: the kept quads must match
        // it entirely, not just differ from before.
        CanvasQuads fresh;
        fresh.build(scene.world);
        EXPECT_TRUE(kept.vertices() == fresh.vertices());
        EXPECT_TRUE(kept.batches() == fresh.batches());
        scene.frame();
        EXPECT_FALSE(kept.build(scene.world)) << "the changed canvas is kept again";
    }
}

}  // namespace
}  // namespace arbook::engine
