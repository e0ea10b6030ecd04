// Found and lost reports: where in the frame they land, what they change on
// the image targets and when the handlers hear of them.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ar/scripted_tracker.hpp"
#include "platform/ar/tracker_fixture.hpp"
#include "platform/core/time.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::TrackableStatus;
using engine::Vector3;
using testing::calls;
using testing::record;

// Records its handler calls with the frame number.
class CountingHandler : public engine::DefaultTrackableEventHandler {
protected:
    // Does not call the base, so this handler records and leaves the content under the target
    // alone. The frame number lets a test tell in which delivery the call came.
    void OnTrackingFound() override {
        record(gameObject().name() + ".Found@" + std::to_string(engine::Time::frameCount()));
    }
    void OnTrackingLost() override {
        record(gameObject().name() + ".Lost@" + std::to_string(engine::Time::frameCount()));
    }
};

// Reads the target's status in its update.
class StatusReader : public engine::Behaviour {
public:
    // Any status other than Tracked is written as "NoPose".
    void update() override {
        const auto& target = *gameObject().getComponent<engine::ImageTargetBehaviour>();
        record(std::string(target.status() == TrackableStatus::Tracked ? "Tracked" : "NoPose") + "@" +
               std::to_string(engine::Time::frameCount()));
    }
};

class TrackerDeliveryTest : public ::testing::Test, public engine_ar_test::TrackerFixture {};

TEST_F(TrackerDeliveryTest, ReportsLandInStepOneSoTheSameFramesUpdateSeesThem) {
    GameObject& lungs = page<CountingHandler>("Lungs");
    lungs.addComponent<StatusReader>();
    // Nothing has been reported yet, so this frame leaves just the update's "NoPose@0".
    frame();  // frame 0
    camera().found("Lungs");
    frame();  // frame 1
    camera().lost("Lungs");
    frame();  // frame 2
    // Within frames 1 and 2 the handler's entry stands before the update's entry, which already
    // shows the new status. Delivery therefore comes before updates.
    EXPECT_EQ(calls(), (std::vector<std::string>{"NoPose@0", "Lungs.Found@1", "Tracked@1", "Lungs.Lost@2",
                                                 "NoPose@2"}));
}

TEST_F(TrackerDeliveryTest, FoundTakesThePoseAndHandlersHearStatusChangesOnly) {
    GameObject& lungs = page<CountingHandler>("Lungs");
    const Quaternion turned = Quaternion::euler(0, 90, 0);
    camera().found("Lungs", {1, 2, 3}, turned);
    frame();
    EXPECT_EQ(target(lungs).status(), TrackableStatus::Tracked);
    EXPECT_EQ(lungs.transform().position(), Vector3(1, 2, 3));

    // A camera tracker reports the page in every frame it sees it.
    camera().found("Lungs", {4, 5, 6});
    frame();
    EXPECT_EQ(lungs.transform().position(), Vector3(4, 5, 6)) << "a repeat still moves the target";
    // Two losts in one frame make one call, as the second finds the target already without a pose.
    // The found was frame 0 and the repeat frame 1, so the call carries frame 2.
    camera().lost("Lungs");
    camera().lost("Lungs");
    frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{"Lungs.Found@0", "Lungs.Lost@2"}));
}

TEST_F(TrackerDeliveryTest, OnlyActiveEnabledTargetsOfTheNameAreFound) {
    GameObject& first = page<CountingHandler>("Lungs");
    GameObject& second = page<CountingHandler>("Lungs");
    // This changes the object's name, which the records use, and not TrackableName. The target
    // still answers to "Lungs", so one report finds both objects and the records tell them apart.
    second.setName("Lungs2");
    GameObject& hidden = page<CountingHandler>("Lungs");
    hidden.setName("Hidden");
    hidden.setActive(false);
    GameObject& heart = page<CountingHandler>("Heart");
    camera().found("Lungs");
    frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{"Lungs.Found@0", "Lungs2.Found@0"}));
    EXPECT_EQ(target(first).status(), TrackableStatus::Tracked);
    EXPECT_EQ(target(heart).status(), TrackableStatus::NoPose);
    EXPECT_EQ(target(hidden).status(), TrackableStatus::NoPose);
}

TEST_F(TrackerDeliveryTest, ATargetThatTurnsUpWhilePageIsInViewIsFoundAtTheNextDelivery) {
    // No target has this name yet. The tracker keeps the page and its pose in view, and that is
    // what the new target picks up later.
    camera().found("Lungs", {0, 0, 2});
    frame();
    EXPECT_TRUE(tracker.isInView("Lungs"));
    GameObject& lungs = page<CountingHandler>("Lungs");  // made between frames 0 and 1
    // No new report was made: the delivery in frame 1 matches the new target with the page still
    // in view and gives it the pose (0, 0, 2) from frame 0.
    frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{"Lungs.Found@1"}));
    EXPECT_EQ(lungs.transform().position(), Vector3(0, 0, 2));
}

TEST_F(TrackerDeliveryTest, DeactivatingDropsToNoPoseSilentlyAndReactivatingInViewFindsAgain) {
    GameObject& lungs = page<CountingHandler>("Lungs");
    camera().found("Lungs");
    frame();
    lungs.setActive(false);
    // Read before any frame runs, so the status drops during setActive itself and not at the next
    // delivery.
    EXPECT_EQ(target(lungs).status(), TrackableStatus::NoPose);
    frame();
    // The page was never reported lost, so it is still in view and the delivery in frame 2 finds
    // the target again.
    lungs.setActive(true);
    frame();
    // The lost is still queued when the target is switched off, so by the time it is delivered
    // there is no active target to hear it.
    camera().lost("Lungs");
    lungs.setActive(false);
    frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{"Lungs.Found@0", "Lungs.Found@2"}))
        << "inactive targets hear nothing";
}

class ThrowingHandler : public engine::DefaultTrackableEventHandler {
protected:
    void OnTrackingFound() override { throw std::runtime_error("page torn"); }
};

TEST_F(TrackerDeliveryTest, AFailingHandlerWritesOneLineAndTheOthersStillRun) {
    // page() adds the throwing handler first, so the counting handler's entry shows that the calls
    // went on after the exception.
    GameObject& lungs = page<ThrowingHandler>("Lungs");
    lungs.addComponent<CountingHandler>();
    camera().found("Lungs");
    frame();
    EXPECT_EQ(log.count("error: "), 1u);
    EXPECT_TRUE(log.contains("error: Exception in ")) << ::testing::PrintToString(log.texts());
    // Checked apart from the start of the line, which leaves open how the class name is qualified
    // in between.
    EXPECT_TRUE(log.contains("ThrowingHandler.OnTrackingFound on \"Lungs\": page torn"))
        << ::testing::PrintToString(log.texts());
    EXPECT_EQ(calls(), (std::vector<std::string>{"Lungs.Found@0"}));
    // The status belongs to the target and does not depend on its handlers succeeding.
    EXPECT_EQ(target(lungs).status(), TrackableStatus::Tracked);
}

TEST_F(TrackerDeliveryTest, DestroyedHandlersAndTargetsAreLeftOut) {
    GameObject& lungs = page<CountingHandler>("Lungs");
    GameObject& heart = page<CountingHandler>("Heart");
    // Two cases: Lungs loses its handler but keeps its target, while Heart goes altogether. A full
    // frame passes before the reports, so this covers what remains afterwards, not a destroy
    // during delivery.
    engine::Object::destroy(lungs.getComponent<CountingHandler>());
    engine::Object::destroy(&heart);
    frame();
    camera().found("Lungs");
    camera().found("Heart");
    frame();
    EXPECT_TRUE(calls().empty());
    // A target with no handler left is still tracked.
    EXPECT_EQ(target(lungs).status(), TrackableStatus::Tracked);
    EXPECT_EQ(tracker.imageTargets().size(), 1u);
}

// A backend that hands over what a test put in, as a camera tracker would.
class FakeCamera : public engine::TrackerBackend {
public:
    std::vector<engine::TrackerReport> next;
    // Appends to the list and keeps its own reports, so the same ones are handed over in each
    // frame until the test changes them.
    void poll(std::vector<engine::TrackerReport>& out) override {
        out.insert(out.end(), next.begin(), next.end());
    }
};

TEST_F(TrackerDeliveryTest, AnotherBackendReplacesTheScriptedOneWithoutChangingBehaviours) {
    page<CountingHandler>("Lungs");
    // The test keeps its own share of the backend so that it can change the reports after handing
    // it over.
    auto cameraBackend = std::make_shared<FakeCamera>();
    tracker.setBackend(cameraBackend);
    camera().found("Lungs");  // the scripted backend is not polled now
    frame();
    // Delivered in frame 1. Frame 0 passed without a call, because the found above went to the
    // scripted tracker.
    cameraBackend->next = {{engine::TrackerReportKind::TargetFound, "Lungs", {0, 0, 1}}};
    frame();
    frame();  // seen again: no new call
    cameraBackend->next.clear();
    // Null puts the scripted tracker back. Its waiting found comes through in frame 3, but Lungs
    // is still tracked from the other backend, so there is no second call.
    tracker.setBackend(nullptr);
    frame();  // back to the scripted one, which still holds its found
    EXPECT_EQ(&tracker.backend(), &tracker.scripted());
    EXPECT_EQ(calls(), (std::vector<std::string>{"Lungs.Found@1"}));
}

}  // namespace
}  // namespace arbook
