// Images, sliders, scrollbars and the order canvases draw and hit in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/ui/draw_order.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/scrollbar.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::RectTransform;

// NaN needs its own case because it compares false with both limits, so a plain clamp could let it
// through. It is kept as 0.
TEST(ImageTest, FillAmountStaysWithinZeroAndOne) {
    testing::UiFixture ui;
    auto& image = *ui.element("Image", ui.canvas(), {0, 0}, {10, 10}).getComponent<engine::Image>();
    const struct {
        float given, kept;
    } cases[] = {{0.3f, 0.3f},  {0.0f, 0.0f}, {1.0f, 1.0f},
                 {-0.5f, 0.0f}, {1.5f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        image.setFillAmount(c.given);
        EXPECT_EQ(image.fillAmount(), c.kept) << c.given;
    }
}

// A 200 x 20 slider from 0 to 10 centred at (500, 500); its handle is a
// 20 x 20 child, so the slider's own rectangle is the track (400..600).
class WidgetSliderTest : public ::testing::Test, public testing::UiFixture {
public:
    // The handle has to exist before the slider can be given it. The listener is added before the
    // first frame, so a notification sent while the slider wakes would also land in heard and
    // upset the exact lists the tests expect.
    WidgetSliderTest() {
        auto& object = element("Slider", canvas(), {500, 500}, {200, 20});
        handle = RectTransform::of(element("Handle", object, {500, 500}, {20, 20}));
        slider = &object.addComponent<engine::Slider>();
        slider->setMaxValue(10);
        slider->setHandleRect(handle);
        slider->onValueChanged.addListener([this](float v) { heard.push_back(v); });
        frame();
    }
    // With the track at 400..600 and values from 0 to 10, the handle's centre is expected at 400 +
    // 20 * value.
    float handleX() const { return handle->screenRect().center().x; }
    engine::Slider* slider = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> heard;
};

// The second 5 changes nothing and is not heard. 12 is cut to 10, which is also the value the
// listener gets. The silent reset to 0 still moves the handle to 400 but adds nothing to heard.
TEST_F(WidgetSliderTest, ValueChangesMoveTheHandleAndAreHeardOnce) {
    slider->setValue(5);
    EXPECT_FLOAT_EQ(handleX(), 500);
    slider->setValue(5);
    slider->setValue(12);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_FLOAT_EQ(handleX(), 600);
    slider->setValueWithoutNotify(0);
    EXPECT_FLOAT_EQ(handleX(), 400);
    EXPECT_EQ(heard, (std::vector<float>{5, 10}));
}

TEST_F(WidgetSliderTest, PressingTheTrackJumpsThereAndDraggingFollows) {
    // The handle rests at 400 and reaches to 410, so this press meets the bare track: (450 - 400)
    // / 200 * 10 = 2.5. Later, x = 700 lies past the end and stops at 10.
    down(450, 500);
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    move(550, 505);
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    move(700, 500);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    up(700, 500);
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 7.5f, 10}));

    // Grabbing the handle off its centre does not make it jump.
    down(605, 500);
    // The handle now covers 590..610, so a press at 605 holds it 5 pixels right of its centre.
    // That offset is kept while dragging: at 555 the centre is 550, giving 7.5, where a jump to
    // the pointer would give 7.75.
    EXPECT_FLOAT_EQ(slider->value(), 10);
    move(555, 500);
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    up(555, 500);
}

TEST_F(WidgetSliderTest, ANonInteractableSliderIgnoresThePointer) {
    slider->setInteractable(false);
    drag(450, 500, 550, 500, 2);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_TRUE(heard.empty());
}

TEST(ScrollbarTest, ValueIsClampedAndChangesAreHeardOnce) {
    testing::UiFixture ui;
    auto& bar = ui.element("Bar", ui.canvas(), {0, 0}, {100, 10}).addComponent<engine::Scrollbar>();
    std::vector<float> heard;
    bar.onValueChanged.addListener([&](float v) { heard.push_back(v); });
    bar.setValue(0.25f);
    bar.setValue(0.25f);
    bar.setValue(3.0f);
    bar.setValue(-1.0f);
    bar.setValueWithoutNotify(0.5f);
    EXPECT_EQ(bar.value(), 0.5f);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 1.0f, 0.0f}));
}

// The canvas with the higher order is made first, so creation order alone would give the wrong
// result. All four elements cover (50, 50).
TEST(DrawOrderTest, CanvasesDrawBySortingOrderAndChildrenOverTheirParents) {
    testing::UiFixture ui;
    auto& top = ui.canvas("Top");
    top.getComponent<engine::Canvas>()->setSortingOrder(5);
    auto& bottom = ui.canvas("Bottom");
    auto& a = ui.element("A", top, {50, 50}, {100, 100});
    auto& b = ui.element("B", bottom, {50, 50}, {100, 100});
    auto& bChild = ui.element("BChild", b, {50, 50}, {20, 20});
    auto& aSibling = ui.element("ASibling", top, {50, 50}, {100, 100});
    aSibling.getComponent<engine::Image>()->setRaycastTarget(false);

    std::vector<std::string> order;
    for (const auto& drawn : engine::graphicsInDrawOrder(ui.world))
        order.push_back(drawn.graphic->gameObject().name());
    EXPECT_EQ(order, (std::vector<std::string>{"B", "BChild", "A", "ASibling"}));

    auto& events = engine::EventSystem::current();
    // Hits come front to back, the reverse of the draw order. ASibling is drawn last but is
    // missing here because it is no raycast target. The later checks run no frame in between, so a
    // changed sorting order or a deactivated canvas must count at once.
    EXPECT_EQ(events.raycastAll({50, 50}), (std::vector<GameObject*>{&a, &bChild, &b}));
    top.getComponent<engine::Canvas>()->setSortingOrder(-1);
    EXPECT_EQ(events.raycast({50, 50}), &bChild);
    bottom.setActive(false);
    EXPECT_EQ(events.raycast({50, 50}), &a);
}

}  // namespace
}  // namespace arbook
