// Labels pinned over a model, legends toggled from buttons, clip-raised events.
#include <gtest/gtest.h>

#include "app/engine_host.hpp"
#include "lessons/AnimationEvents.hpp"
#include "lessons/CalloutText.hpp"
#include "lessons/legend_text.hpp"
#include "lessons/legend_text_multiple.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook::labels_test {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// Compares each axis on its own. For a label, x and y are screen pixels and z is the distance from
// the camera, so the tolerance is a thousandth of either unit.
void expectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// A camera at the origin looking along +z, a model of points and a label
// per point; the screen is the host's 1080 x 1920.
class CalloutTextTest : public ::testing::Test {
protected:
    // Opens a batch that stays open while the test adds points and labels; the first frame()
    // closes it.
    void SetUp() override {
        host.world().beginBatch();
        camera = &GameObject::create("Camera").addComponent<engine::Camera>();
        callout = &GameObject::create("Callouts").addComponent<CalloutText>();
        callout->cam = Ref<engine::Camera>(camera);
    }
    // Points and labels are paired by the order in which they are added: the first label follows
    // the first point, and so on. Calls to point() and label() may be mixed as long as each list
    // keeps its order.
    GameObject& point(Vector3 at) {
        GameObject& p = GameObject::create("Point");
        p.transform().setPosition(at);
        callout->feature.emplace_back(&p);
        return p;
    }
    engine::RectTransform& label(Vector3 at) {
        auto& rect = GameObject::create("Label").addComponent<engine::RectTransform>();
        rect.transform().setPosition(at);
        callout->cible.emplace_back(&rect);
        return rect;
    }
    // Closes the batch on the first call only, and the flag keeps later calls to a plain step.
    // Whatever a test adds after its first frame() is no longer part of the batch.
    void frame() {
        if (batching) host.world().endBatch();
        batching = false;
        host.step(1.0 / 60);
    }

    engine::LogCapture log;
    runner::EngineHost host;
    engine::Camera* camera = nullptr;
    CalloutText* callout = nullptr;
    bool batching = true;
};

TEST_F(CalloutTextTest, LabelsFollowTheirPointsOnScreenWithDepth) {
    GameObject& ahead = point({0, 0, 10});
    GameObject& aside = point({2, -1, 5});
    // Both labels start at a place no point projects to, so a label that was never moved would
    // fail the checks.
    auto& aheadLabel = label({7, 7, 7});
    auto& asideLabel = label({7, 7, 7});
    frame();
    // A point straight ahead lands in the middle of the screen, 1080 / 2 = 540 and 1920 / 2 = 960,
    // with its distance of 10 as the label's z.
    expectNear(aheadLabel.transform().position(), {540, 960, 10});
    expectNear(asideLabel.transform().position(), camera->worldToScreenPoint({2, -1, 5}));
    // The line above relies on the camera's own projection, so the direction is checked
    // separately: a point to the right lies above 540 in x, and one below the axis lies under 960,
    // as screen y grows upwards.
    EXPECT_GT(asideLabel.transform().position().x, 540.0f);
    EXPECT_LT(asideLabel.transform().position().y, 960.0f);

    // The model moves: the labels go with it on the next frame.
    ahead.transform().setPosition({0, 0, 20});
    aside.transform().setPosition({-2, 1, 5});
    frame();
    expectNear(aheadLabel.transform().position(), {540, 960, 20});
    EXPECT_LT(asideLabel.transform().position().x, 540.0f);
    EXPECT_GT(asideLabel.transform().position().y, 960.0f);
}

TEST_F(CalloutTextTest, APointBehindTheCameraStillPlacesItsLabelWithNegativeDepth) {
    point({1, 0, -10});
    auto& behind = label({0, 0, 0});
    frame();
    // The depth keeps its sign, and a point behind the camera is neither skipped nor clamped.
    EXPECT_NEAR(behind.transform().position().z, -10.0f, 1e-3f);
    expectNear(behind.transform().position(), camera->worldToScreenPoint({1, 0, -10}));
}

// A label without a point keeps its place. With the next test, this shows that only as many pairs
// are handled as the shorter list holds.
TEST_F(CalloutTextTest, NoPointsMoveNothing) {
    auto& idle = label({3, 4, 5});
    frame();
    expectNear(idle.transform().position(), {3, 4, 5});
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(CalloutTextTest, PointsBeyondTheLabelsStayUnlabelledWithoutAnError) {
    point({0, 0, 10});
    point({1, 1, 10});
    auto& only = label({0, 0, 0});
    frame();
    expectNear(only.transform().position(), {540, 960, 10});
    EXPECT_TRUE(log.texts().empty());
}

// A new object is active, so the first press hides the legend. The flip happens inside the call,
// and no frame is needed to see it.
TEST(LegendTextTest, EachPressFlipsTheLegend) {
    runner::EngineHost host;
    GameObject& legend = GameObject::create("Legend");
    auto& button = GameObject::create("Button").addComponent<legend_text>();
    button.Legend = Ref<GameObject>(&legend);
    button.ShowLegend();
    EXPECT_FALSE(legend.activeSelf());
    button.ShowLegend();
    EXPECT_TRUE(legend.activeSelf());
}

// Each entry is inverted on its own instead of all being set to one value. Over two presses, shown
// goes true, false, true; hidden goes false, true, false; and child goes true, false, true. Going
// by the hierarchy, the child would count as hidden, and the first press would leave it active.
TEST(LegendTextMultipleTest, LegendsOutOfStepStayOutOfStep) {
    runner::EngineHost host;
    GameObject& shown = GameObject::create("Shown");
    GameObject& hidden = GameObject::create("Hidden");
    hidden.setActive(false);
    // A child of a hidden parent flips its own state, not its hierarchy's.
    GameObject& child = GameObject::create("Child");
    child.transform().setParent(&hidden.transform());
    auto& button = GameObject::create("Button").addComponent<legend_text_multiple>();
    button.Legend = {Ref<GameObject>(&shown), Ref<GameObject>(&hidden), Ref<GameObject>(&child)};
    button.ShowLegend();
    EXPECT_FALSE(shown.activeSelf());
    EXPECT_TRUE(hidden.activeSelf());
    EXPECT_FALSE(child.activeSelf());
    button.ShowLegend();
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_FALSE(hidden.activeSelf());
    EXPECT_TRUE(child.activeSelf());
}

// With no listener, NotifyEvent does nothing and logs nothing.
TEST(AnimationEventsTest, NotifyRunsEveryCallbackAndNoneIsHarmless) {
    engine::LogCapture log;
    runner::EngineHost host;
    auto& events = GameObject::create("Model").addComponent<AnimationEvents>();
    events.NotifyEvent();
    EXPECT_TRUE(log.texts().empty());
    int calls = 0;
    events.Event.addListener([&] { ++calls; });
    // Adds a different amount from the first listener, so that the total tells who ran: 11 means
    // each ran once, while 1 or 10 would mean one was skipped and 12 or 21 that one ran twice.
    events.Event.addListener([&] { calls += 10; });
    events.NotifyEvent();
    EXPECT_EQ(calls, 11);
}

}  // namespace
}  // namespace arbook::labels_test
