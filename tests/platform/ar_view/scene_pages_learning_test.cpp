// Learning beside the frames, as a book played by a person does it: the
// camera's frames are taken while the pages are learnt on their own thread,
// the pages are found once learnt, and learning the scenes no longer want
// stops. Also built under ThreadSanitizer (the "thread" tests).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ar/image_target.hpp"
#include "platform/ar/object_tracker.hpp"
#include "platform/ar_view/scene_pages_tracker.hpp"
#include "platform/camera/frame_source.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/tracker_cv/tracker_fixture.hpp"

namespace arbook::engine {
namespace {

using test::drawnPage;
using test::pageAt;

// Shows the heart page on every frame asked for; counts them.
class HeartOnTheDesk final : public FrameSource {
public:
    explicit HeartOnTheDesk(const PageImage& heart) {
        SyntheticShot shot;
        shot.pages.push_back({&heart, pageAt(heart, 0.4)});
        frame_ = renderShot(shot);
    }
    std::optional<CameraFrame> latest() override {
        CameraFrame f = frame_;
        f.index = reads++;
        return f;
    }
    bool ended() const override { return false; }
    std::string name() const override { return "desk"; }
    std::int64_t reads = 0;

private:
    CameraFrame frame_;
};

class ScenePagesLearningTest : public ::testing::Test {
protected:
    static const std::vector<PageImage>& pages() {
        static const std::vector<PageImage> drawn = {drawnPage("Heart", "heart"), drawnPage("Eye", "eye"),
                                                     drawnPage("Lungs", "lungs"), drawnPage("Cell", "cell")};
        return drawn;
    }
    void SetUp() override {
        // OpenCV's own pool hands work over in code the race checker cannot
        // see; on one OpenCV thread only this module's threads are checked.
        limitTrackerThreads(1);
        auto owned = std::make_unique<HeartOnTheDesk>(pages().front());
        source = owned.get();
        tracker = std::make_unique<ScenePagesTracker>(std::move(owned), pages(), CameraSettings{},
                                                      ScenePagesTracker::Learning::FramesGoOn);
        world.service<ObjectTracker>();
    }
    GameObject& target(const char* name) {
        GameObject& object = GameObject::create(name);
        object.addComponent<ImageTargetBehaviour>().TrackableName = name;
        world.step(1.0 / 60);  // the target wakes
        return object;
    }
    void drop(GameObject& object) {
        Object::destroy(&object);
        world.step(1.0 / 60);
    }
    std::vector<TrackerReport> poll() {
        std::vector<TrackerReport> out;
        tracker->poll(out);
        return out;
    }
    // Polls, a frame a millisecond, until `name` is found (false after a minute).
    bool pollUntilFound(const std::string& name) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < giveUp) {
            for (const TrackerReport& r : poll())
                if (r.kind == TrackerReportKind::TargetFound && r.name == name) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    LogCapture log;
    World world;
    HeartOnTheDesk* source = nullptr;
    std::unique_ptr<ScenePagesTracker> tracker;
};

TEST_F(ScenePagesLearningTest, FramesAreTakenWhileThePagesAreLearntAndThePageIsFoundOnceLearnt) {
    target("Heart");
    EXPECT_TRUE(poll().empty());
    EXPECT_TRUE(tracker->learning());
    EXPECT_EQ(source->reads, 1) << "the frame of the poll that started learning is taken";
    EXPECT_TRUE(log.contains("camera: learning 1 page: Heart"));
    EXPECT_FALSE(log.contains("camera: looking for"));

    ASSERT_TRUE(pollUntilFound("Heart"));
    EXPECT_FALSE(tracker->learning());
    EXPECT_EQ(log.count("camera: looking for 1 page: Heart (learnt in "), 1u);
    EXPECT_EQ(tracker->lastFrame().index, source->reads - 1) << "the newest frame is the one shown";
}

TEST_F(ScenePagesLearningTest, LearningStopsWhenTheScenesNoLongerWantItsPages) {
    target("Heart");
    target("Eye");
    target("Lungs");
    poll();
    ASSERT_TRUE(tracker->learning());

    // Another scene adds a page while the three are learnt: learnt again, all four.
    target("Cell");
    poll();
    EXPECT_TRUE(tracker->learning());
    EXPECT_EQ(tracker->lookingFor(), (std::vector<std::string>{"Cell", "Eye", "Heart", "Lungs"}));

    // Back to the menus while learning: it stops, and no frame is taken.
    for (ImageTargetBehaviour* t : ObjectTracker::current().imageTargets()) drop(t->gameObject());
    poll();
    EXPECT_FALSE(tracker->learning());
    EXPECT_TRUE(tracker->lookingFor().empty());
    const std::int64_t reads = source->reads;
    for (int i = 0; i < 3; ++i) poll();
    EXPECT_EQ(source->reads, reads);
    EXPECT_FALSE(log.contains("camera: looking for"));

    // The topic again: learnt from the start, found.
    target("Heart");
    EXPECT_TRUE(pollUntilFound("Heart"));

    // The book closing while a learning runs waits for nothing but the page being learnt.
    target("Eye");
    poll();
    EXPECT_TRUE(tracker->learning());
    tracker.reset();
}

}  // namespace
}  // namespace arbook::engine
