// The camera tracker of the running book: it learns the pages the open
// scenes track, and learns again when they change, reporting what it had
// found as lost; no frame is taken while no scene tracks a page; a camera
// that stops or sends an empty frame is one warning line.
#include "platform/ar_view/scene_pages_tracker.hpp"

#include <gtest/gtest.h>

#include "platform/ar/image_target.hpp"
#include "platform/ar/object_tracker.hpp"
#include "platform/camera/frame_source.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/tracker_cv/tracker_fixture.hpp"

namespace arbook::engine {
namespace {

using test::drawnPage;
using test::pageAt;

// Frames a test hands over; it can stop with a reason, as a broken video does.
class TestSource final : public FrameSource {
public:
    std::optional<CameraFrame> latest() override {
        ++reads;
        if (frames.empty()) return std::nullopt;
        CameraFrame f = std::move(frames.front());
        frames.pop_front();
        return f;
    }
    bool ended() const override { return stopped && frames.empty(); }
    std::string name() const override { return "take.avi"; }
    std::string problem() const override { return stopped ? "the video cannot be decoded" : ""; }
    std::deque<CameraFrame> frames;
    bool stopped = false;
    int reads = 0;
};

class ScenePagesTrackerTest : public ::testing::Test {
protected:
    static const std::vector<PageImage>& pages() {
        static const std::vector<PageImage> drawn = {drawnPage("Heart", "heart"), drawnPage("Eye", "eye")};
        return drawn;
    }
    void SetUp() override {
        auto owned = std::make_unique<TestSource>();
        source = owned.get();
        tracker = std::make_unique<ScenePagesTracker>(std::move(owned), pages(), CameraSettings{});
        world.service<ObjectTracker>();
    }
    void target(const char* name) {
        GameObject::create(name).addComponent<ImageTargetBehaviour>().TrackableName = name;
        world.step(1.0 / 60);  // the target wakes
    }
    CameraFrame showing(const char* name) {
        SyntheticShot shot;
        for (const PageImage& p : pages())
            if (p.name == name) shot.pages.push_back({&p, pageAt(p, 0.4)});
        return renderShot(shot);
    }
    std::vector<TrackerReport> poll() {
        std::vector<TrackerReport> out;
        tracker->poll(out);
        return out;
    }

    LogCapture log;
    World world;
    TestSource* source = nullptr;
    std::unique_ptr<ScenePagesTracker> tracker;
};

TEST_F(ScenePagesTrackerTest, ItLooksForThePagesOfTheOpenScenesAndTakesNoFrameWithoutThem) {
    source->frames.push_back(showing("Heart"));
    poll();
    EXPECT_EQ(source->reads, 0);
    EXPECT_TRUE(tracker->lookingFor().empty());
    target("Heart");
    target("Nowhere");  // a target whose page no database has
    for (int i = 0; i < 3; ++i) source->frames.push_back(showing("Heart"));
    bool found = false;
    for (int i = 0; i < 4; ++i)
        for (const TrackerReport& r : poll()) found = found || r.kind == TrackerReportKind::TargetFound;
    EXPECT_EQ(tracker->lookingFor(), std::vector<std::string>{"Heart"});
    EXPECT_TRUE(found);
    EXPECT_TRUE(log.contains("camera: looking for 1 page: Heart"));

    // Another scene's page: learnt again, and the heart reported lost at once.
    target("Eye");
    const std::vector<TrackerReport> reports = poll();
    EXPECT_EQ(tracker->lookingFor(), (std::vector<std::string>{"Eye", "Heart"}));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().kind, TrackerReportKind::TargetLost);
    EXPECT_EQ(reports.front().name, "Heart");
}

TEST_F(ScenePagesTrackerTest, AnEmptyFrameAndACameraThatStopsAreOneWarningEach) {
    target("Heart");
    source->frames.push_back(CameraFrame{});
    source->frames.push_back(CameraFrame{});
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(poll().empty());
    EXPECT_EQ(log.count("is empty (0 x 0 pixels)"), 1u);
    source->stopped = true;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(poll().empty());
    EXPECT_EQ(log.count("camera: take.avi stopped: the video cannot be decoded"), 1u);
}

}  // namespace
}  // namespace arbook::engine
