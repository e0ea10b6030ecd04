// The default tracking handler: what it shows and hides, and how a subclass
// takes its place in the calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ar/scripted_tracker.hpp"
#include "platform/ar/tracker_fixture.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/canvas.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using testing::calls;
using testing::record;

// The tests queue reports on camera(), and nothing changes until frame() delivers them. The
// enabled flags and the call list are therefore read after a frame.
class TrackableEventHandlerTest : public ::testing::Test, public engine_ar_test::TrackerFixture {
public:
    // The parent is set before the object is returned, so components added by the caller are
    // already under the target.
    GameObject& child(GameObject& parent, const std::string& name) {
        auto& object = GameObject::create(name);
        object.transform().setParent(&parent.transform(), false);
        return object;
    }
};

// Filled by position in the test, so the order of the fields has to match the initializer there.
struct Content {
    engine::MeshRenderer* renderer;
    engine::BoxCollider* collider;
    engine::Canvas* canvas;
    engine::MeshRenderer* deepRenderer;
};

TEST_F(TrackableEventHandlerTest, FoundEnablesAndLostDisablesContentUnderTheTargetInactiveIncluded) {
    GameObject& lungs = page("Lungs");
    GameObject& model = child(lungs, "Model");
    GameObject& hidden = child(lungs, "Hidden");
    GameObject& deep = child(hidden, "Deep");
    // Deep keeps its own active flag but is now inactive through its parent. Its renderer is the
    // one that shows whether the handler also reaches inactive objects.
    hidden.setActive(false);
    Content c{&model.addComponent<engine::MeshRenderer>(), &model.addComponent<engine::BoxCollider>(),
              &child(lungs, "Overlay").addComponent<engine::Canvas>(),
              &deep.addComponent<engine::MeshRenderer>()};
    GameObject& elsewhere = GameObject::create("Elsewhere");
    auto& outside = elsewhere.addComponent<engine::MeshRenderer>();
    // Reads the flags anew at each call, in the order renderer, collider, canvas, deep renderer.
    auto all = [&] {
        return std::vector<bool>{c.renderer->enabled(), c.collider->enabled(), c.canvas->enabled(),
                                 c.deepRenderer->enabled()};
    };

    camera().lost("Lungs");  // not tracked: nothing happens
    frame();
    EXPECT_EQ(all(), (std::vector<bool>{true, true, true, true}));
    // Both reports are delivered in one frame and in this order. Without the found, the lost would
    // change nothing, as in the step above.
    camera().found("Lungs");
    camera().lost("Lungs");
    frame();
    EXPECT_EQ(all(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(outside.enabled()) << "only what is under the target";
    EXPECT_FALSE(hidden.activeSelf()) << "objects keep their own active flag";
    camera().found("Lungs");
    frame();
    EXPECT_EQ(all(), (std::vector<bool>{true, true, true, true}));
}

// Calls the base in between its own notes, as the lesson loader does.
class LessonHandler : public engine::DefaultTrackableEventHandler {
public:
    // The base's target is empty until the handler has registered, so targetName() may be called
    // only once this is true.
    bool hasTarget() const { return static_cast<bool>(mTrackableBehaviour); }
    std::string targetName() const { return mTrackableBehaviour->trackableName(); }

protected:
    void OnTrackingFound() override {
        // The note replaces nothing: the base call after it does the enabling, and without it the
        // renderer would stay as it was.
        record("found " + targetName());
        DefaultTrackableEventHandler::OnTrackingFound();
    }
    void OnTrackingLost() override {
        record("lost " + targetName());
        DefaultTrackableEventHandler::OnTrackingLost();
    }
};

TEST_F(TrackableEventHandlerTest, AnOverrideIsCalledInsteadAndMayCallTheBase) {
    GameObject& lungs = page<LessonHandler>("Lungs");
    auto& renderer = child(lungs, "Model").addComponent<engine::MeshRenderer>();
    camera().found("Lungs");
    frame();
    EXPECT_TRUE(renderer.enabled());
    camera().lost("Lungs");
    frame();
    EXPECT_FALSE(renderer.enabled());
    EXPECT_EQ(calls(), (std::vector<std::string>{"found Lungs", "lost Lungs"}));
}

TEST_F(TrackableEventHandlerTest, AHandlerAddedBeforeItsTargetRegistersWhenItStarts) {
    // The reverse of the order in page(): when the handler wakes there is no image target on the
    // object to register with, so it has to look again when it starts, in the first frame().
    auto& object = GameObject::create("Heart");
    auto& handler = object.addComponent<LessonHandler>();
    EXPECT_FALSE(handler.hasTarget());
    object.addComponent<engine::ImageTargetBehaviour>().TrackableName = "Heart";
    frame();  // starts
    EXPECT_TRUE(handler.hasTarget());
    camera().found("Heart");
    frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{"found Heart"}));
}

TEST_F(TrackableEventHandlerTest, RegisteringTwiceCallsOnceAndWithdrawingStopsTheCalls) {
    GameObject& lungs = page<LessonHandler>("Lungs");
    auto& handler = *lungs.getComponent<LessonHandler>();
    target(lungs).registerTrackableEventHandler(handler);  // already registered when it woke
    camera().found("Lungs");
    frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{"found Lungs"}));
    // One withdrawal is enough although the handler was registered twice, so registrations are not
    // counted. The second call returns false because there is nothing left to remove.
    EXPECT_TRUE(target(lungs).unregisterTrackableEventHandler(handler));
    EXPECT_FALSE(target(lungs).unregisterTrackableEventHandler(handler));
    // The target itself still loses its page here; the list stays at one entry because no handler
    // is registered to hear of it.
    camera().lost("Lungs");
    frame();
    EXPECT_EQ(calls().size(), 1u);
}

}  // namespace
}  // namespace arbook
