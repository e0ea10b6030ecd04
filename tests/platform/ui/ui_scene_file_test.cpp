// The UI's fields and events as a scene file sets them, and a check that every
// UI type's writable members take back what they read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"
#include "platform/render/png_bytes.hpp"
#include "platform/render/sprite.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/raw_image.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/scrollbar.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_fixture.hpp"
#include "support/content_folder.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Ids and names do different jobs here. A "ref" or a "target" points at an id, as "bar" and
// "label" do, while the tests look objects up by the path of their names, as in
// "Canvas/Scroll/Content". Renaming an object therefore breaks the tests' lookups, and changing an
// id breaks the wiring between components. The numbers are chosen together with the expectations
// below, so change both at once.
constexpr const char* kScene = R"({"objects": [
  {"id": "canvas", "name": "Canvas", "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "fields": {"sortingOrder": 2}},
    {"type": "CanvasGroup", "fields": {"interactable": false, "alpha": 0.5}}],
   "children": [
    {"id": "cover", "name": "Cover", "transform": {"position": [0, 40, 0]}, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                           "sizeDelta": [64, 32]}},
      {"type": "Image", "fields": {"sprite": {"asset": "sprites/cover.png"}, "color": "#FF000080",
                                   "type": "Filled", "fillMethod": "Radial360", "fillAmount": 0.25}},
      {"type": "Button", "fields": {"interactable": false,
                                    "onClick": [{"target": "label", "method": "SetText", "arg": "opened"}]}}]},
    {"id": "labelObject", "name": "Label", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [10, -20]}},
      {"id": "label", "type": "Text", "fields": {"text": "closed", "fontSize": 20, "alignment": "MiddleCenter"}}]},
    {"id": "view", "name": "Scroll", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [400, 200]}},
      {"type": "Image"},
      {"type": "ScrollRect", "fields": {"content": {"ref": "contentRect"}, "horizontalScrollbar": {"ref": "bar"},
                                        "horizontal": true, "vertical": false, "inertia": false,
                                        "decelerationRate": 0.5, "movementType": "Clamped"}}],
     "children": [
      {"id": "contentObject", "name": "Content", "components": [
        {"id": "contentRect", "type": "RectTransform", "fields": {"sizeDelta": [1200, 200], "pivot": [0, 0.5],
                                                                 "anchoredPosition": [-200, 0]}},
        {"type": "VerticalLayoutGroup", "enabled": false, "fields": {"spacing": 4,
                                                                     "padding": {"left": 1, "top": 2}}}]}]},
    {"id": "barObject", "name": "Bar", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [400, 20]}},
      {"id": "bar", "type": "Scrollbar", "fields": {"value": 0.5}}]},
    {"id": "sliderObject", "name": "Slider", "components": [
      {"type": "RectTransform"},
      {"type": "Slider", "fields": {"minValue": 0, "maxValue": 10, "value": 4, "wholeNumbers": true,
                                    "handleRect": {"ref": "handleRect"},
                                    "onValueChanged": [{"target": "label", "method": "SetText", "arg": "slid"}]}}],
     "children": [
      {"name": "Handle", "components": [{"id": "handleRect", "type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "Feed", "components": [{"type": "RectTransform"},
      {"type": "RawImage", "fields": {"uvRect": {"x": 0.5, "y": 0, "width": 0.5, "height": 1}}}]}
  ]}
]})";

using render_test::pngOf;

class UiSceneFileTest : public ::testing::Test, public testing::UiFixture {
public:
    // Both files must be on disk under the content root before the scene is read, because the
    // cover's image names the sprite by its path. A scene that cannot be read adds one failure for
    // each problem and leaves the world without these objects. ADD_FAILURE with a return is used
    // because GoogleTest's fatal assertions do not work in a constructor.
    UiSceneFileTest() {
        assets.setContentRoot(folder.root());
        folder.write("sprites/cover.png", pngOf(8, 4));
        folder.write("scenes/Ui.json", kScene);
        engine::ContentReader reader(assets);
        auto description = reader.readScene("scenes/Ui.json");
        if (!description) {
            for (const auto& problem : reader.problems()) ADD_FAILURE() << problem.text();
            return;
        }
        engine::Scene& scene = world.createScene("Ui");
        // The scene's objects are all made between beginBatch and endBatch, so the two calls must
        // stay paired around instantiate.
        world.beginBatch();
        description->instantiate(scene);
        world.endBatch();
    }
    // Finds a component by the path of its object. The result is null both when the path leads
    // nowhere and when the object lacks a T, so a test that is unsure of the scene asserts on it
    // first.
    template <class T>
    T* at(const char* path) {
        GameObject* object = GameObject::find(path);
        return object ? object->getComponent<T>() : nullptr;
    }
    scene_test::ContentFolder folder;
    // The world lives in the UiFixture base, which is built before this member, so the service can
    // be fetched in the initializer. This is a reference to the world's own database, so the
    // content root set in the constructor applies to what the world loads through it.
    engine::AssetDatabase& assets = world.service<engine::AssetDatabase>();
};

TEST_F(UiSceneFileTest, FieldsReachTheComponents) {
    auto* canvas = at<engine::Canvas>("Canvas");
    // A failed load in the constructor does not stop the test body from running, so this assertion
    // ends the test before the unguarded lookups below.
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->sortingOrder(), 2);
    EXPECT_FALSE(at<engine::CanvasGroup>("Canvas")->interactable());

    // The canvas covers the 1080 x 1920 screen; the cover hangs from its top-right
    // corner, 40 pixels up from where its transform was given.
    auto* cover = at<RectTransform>("Canvas/Cover");
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->anchoredPosition(), Vector2(0, 40));
    // Anchors and pivot all sit at the top-right corner, so the pivot lands at (1080, 1920 + 40).
    // Taking off the 64 x 32 size gives the lower-left corner (1016, 1928), which is what
    // position() reports.
    EXPECT_EQ(cover->screenRect().position(), Vector2(1080 - 64, 1920 + 40 - 32));
    auto* image = at<engine::Image>("Canvas/Cover");
    ASSERT_TRUE(image->sprite());
    // The 8 x 4 size is that of the PNG written by the constructor, which shows that the asset
    // path led to the real picture.
    EXPECT_EQ(image->sprite()->rect().size(), Vector2(8, 4));
    // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, or about 0.502 of 255.
    EXPECT_NEAR(image->color().a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(image->type(), engine::ImageType::Filled);
    EXPECT_EQ(image->fillMethod(), engine::FillMethod::Radial360);
    EXPECT_EQ(image->fillAmount(), 0.25f);

    auto* label = at<engine::Text>("Canvas/Label");
    EXPECT_EQ(label->text(), "closed");
    EXPECT_EQ(label->fontSize(), 20);
    EXPECT_EQ(label->alignment(), engine::TextAnchor::MiddleCenter);
    // The file gives the label no anchors, and the default ones hold it to the middle of the
    // canvas, (540, 960). Its offset of (10, -20) puts the centre at (550, 940).
    EXPECT_EQ(at<RectTransform>("Canvas/Label")->screenRect().center(), Vector2(540 + 10, 960 - 20));

    auto* scroll = at<engine::ScrollRect>("Canvas/Scroll");
    // References resolve to the very component that carries the id, hence the pointer comparison.
    // The bar stands later in the file than the view that names it, so this also covers a
    // reference to something not yet read.
    EXPECT_EQ(scroll->content().get(), at<RectTransform>("Canvas/Scroll/Content"));
    EXPECT_EQ(scroll->horizontalScrollbar().get(), at<engine::Scrollbar>("Canvas/Bar"));
    EXPECT_FALSE(scroll->vertical());
    EXPECT_FALSE(scroll->inertia());
    EXPECT_EQ(scroll->decelerationRate(), 0.5f);
    EXPECT_EQ(scroll->movementType(), engine::MovementType::Clamped);
    auto* layout = at<engine::VerticalLayoutGroup>("Canvas/Scroll/Content");
    EXPECT_FALSE(layout->enabled());
    EXPECT_EQ(layout->spacing(), 4.0f);
    // The values run left, right, top, bottom. The file sets left and top, and the two sides it
    // leaves out stay at zero.
    EXPECT_EQ(layout->padding(), (engine::RectOffset{1, 0, 2, 0}));

    auto* slider = at<engine::Slider>("Canvas/Slider");
    EXPECT_EQ(slider->value(), 4.0f);
    EXPECT_EQ(at<engine::RawImage>("Canvas/Feed")->uvRect().x, 0.5f);
}

// The content is 1200 wide in a 400 wide view, so 800 pixels are hidden. Its pivot is on its left
// edge, and -200 from the view's centre is the view's own left edge, so the content stands at its
// start and the bar reads 0 instead of the 0.5 in the file. Setting 0.5 moves the content by half
// of 800, from -200 to -600.
TEST_F(UiSceneFileTest, TheScrollbarValueFromTheFileMeetsTheContentWhenItWakes) {
    // The view woke with the content at its start and took the scrollbar there.
    frame();
    EXPECT_EQ(at<engine::Scrollbar>("Canvas/Bar")->value(), 0.0f);
    at<engine::Scrollbar>("Canvas/Bar")->setValue(0.5f);
    EXPECT_NEAR(at<RectTransform>("Canvas/Scroll/Content")->anchoredPosition().x, -600.0f, 1e-3f);
}

// The button and its canvas group are both non-interactable in the file, yet invoke() runs the
// wired list directly, without a pointer press. The slider then takes 7.4, rounds it to 7 because
// of wholeNumbers, and, having changed from 4, runs its own list, which overwrites the label's
// text.
TEST_F(UiSceneFileTest, WiredEventsRun) {
    auto* label = at<engine::Text>("Canvas/Label");
    at<engine::Button>("Canvas/Cover")->onClick.invoke();
    EXPECT_EQ(label->text(), "opened");
    at<engine::Slider>("Canvas/Slider")->setValue(7.4f);
    EXPECT_EQ(at<engine::Slider>("Canvas/Slider")->value(), 7.0f);
    EXPECT_EQ(label->text(), "slid");
}

// The list of types is kept by hand, so a new UI type is covered once its name is added. The
// components pile up on one object, and a failed ASSERT ends the whole test at that type, which
// the trace names.
TEST(UiRegistrationTest, EveryWritableMemberTakesBackWhatItReads) {
    testing::UiFixture ui;
    const char* types[] = {"Canvas",
                           "CanvasGroup",
                           "RectTransform",
                           "Image",
                           "RawImage",
                           "Text",
                           "Button",
                           "ScrollRect",
                           "Scrollbar",
                           "Slider",
                           "VerticalLayoutGroup",
                           "HorizontalLayoutGroup",
                           "ContentSizeFitter"};
    const auto& registry = engine::TypeRegistry::instance();
    EXPECT_TRUE(registry.problems().empty());
    auto& object = GameObject::create("Holder");
    for (const char* name : types) {
        SCOPED_TRACE(name);
        const engine::TypeInfo* type = registry.findByName(name);
        ASSERT_TRUE(type);
        ASSERT_TRUE(type->canCreate());
        engine::Component* component = object.addComponent(type->fullName());
        ASSERT_TRUE(component);
        for (const engine::FieldInfo* field : type->fields()) {
            // An event list is not a plain value to read and write back, so the check is just that
            // the list can be reached on the component.
            if (field->isEventList) {
                EXPECT_TRUE(field->eventList(component)) << field->name;
                continue;
            }
            if (!field->readable || !field->writable) continue;
            const engine::Value value = field->get(static_cast<const engine::Object*>(component));
            EXPECT_NO_THROW(field->set(static_cast<engine::Object*>(component), value)) << field->name;
            // Values are compared through their descriptions, read afresh after the set, so a
            // setter that alters what the getter returned shows up under the field's name.
            EXPECT_EQ(field->get(static_cast<const engine::Object*>(component)).describe(), value.describe())
                << field->name;
        }
    }
}

}  // namespace
}  // namespace arbook
