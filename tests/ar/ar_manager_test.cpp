/*
 * Checks how page targets load and drop their lessons, and the flags they keep meanwhile. The
 * first suite walks a table: it brings the targets to a start state by calling the handlers
 * directly, sends one event and compares flags, clean-up counts, content and scenes. The second
 * suite sends reports through the scripted tracker and follows whole sequences such as pausing,
 * repeated finds and the destruction of a target. The flags are static and so shared by both
 * targets; ArFixture resets them before and after each test. Its lessons take two frames to load,
 * which the frame counts here rely on.
 */
#include "ar/ARManager.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ar/ar_fixture.hpp"
#include "platform/ar/object_tracker.hpp"
#include "platform/ar/scripted_tracker.hpp"

namespace arbook {
namespace {

using ar_test::ArFixture;
using ar_test::ProbeARManager;
using Flags = ARManager::Flags;

// The values are positional. As the table uses them, the first is set while paused, the second
// from a find until the loss that cleans up, the third while the lesson loads, and the fourth once
// a loss has come during that load.
constexpr Flags idle{false, false, false, false};
constexpr Flags loading{false, true, true, false};
constexpr Flags loadingWithLoss{false, true, true, true};
constexpr Flags shown{false, true, false, false};
constexpr Flags shownWithLoss{false, true, false, true};

enum class Start { Idle, Paused, Loading, LoadingWithLoss, Shown, ShownWithLoss };
enum class Event { FoundA, FoundB, LostA, LostB, LoadFinished };

// One cell of the loader's state table: the state, the event, and what it
// leads to. Page A's lesson is the one loaded in every state but Idle.
struct Cell {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest allows in names.
    const char* name;
    Start start;
    Event event;
    // Read right after the event, before further frames run; only LoadFinished runs frames of its
    // own first.
    Flags after;
    bool cleanUp;        // the clean-up ran (assets unloaded, memory collected)
    bool reporterShown;  // the content under the reporting target is enabled
    bool lessonAOpen;    // a few frames later the lesson scene PageA is open (a loss takes it with its root)
    bool lessonARootThere;  // and its root object "PageA" is still there
};

// Two rows are easy to misread. In LoadingLost the loss only sets the fourth flag: nothing is
// cleaned up, the content stays enabled and the lesson still opens. In ShownLostOtherPage page B's
// loss brings the flags back to idle and runs the clean-up, yet lesson A and its root stay open.
const Cell cells[] = {
    {"IdleFound", Start::Idle, Event::FoundA, loading, false, true, true, true},
    {"IdlePausedFound", Start::Paused, Event::FoundA, {true, false, false, false}, false, true, false, false},
    {"IdleLost", Start::Idle, Event::LostA, idle, true, false, false, false},
    {"LoadingFound", Start::Loading, Event::FoundB, loading, false, true, true, true},
    {"LoadingLost", Start::Loading, Event::LostA, loadingWithLoss, false, true, true, true},
    {"LoadingFinished", Start::Loading, Event::LoadFinished, shown, false, true, true, true},
    {"LoadingWithLossFound", Start::LoadingWithLoss, Event::FoundB, loadingWithLoss, false, true, true, true},
    {"LoadingWithLossLost", Start::LoadingWithLoss, Event::LostA, loadingWithLoss, false, true, true, true},
    {"LoadingWithLossFinished", Start::LoadingWithLoss, Event::LoadFinished, shownWithLoss, false, true, true,
     true},
    {"ShownFound", Start::Shown, Event::FoundB, shown, false, true, true, true},
    {"ShownLost", Start::Shown, Event::LostA, idle, true, false, false, false},
    {"ShownLostOtherPage", Start::Shown, Event::LostB, idle, true, false, true, true},
    {"ShownWithLossFound", Start::ShownWithLoss, Event::FoundB, shownWithLoss, false, true, true, true},
    {"ShownWithLossLost", Start::ShownWithLoss, Event::LostA, idle, true, false, false, false},
    {"ShownWithLossLostOtherPage", Start::ShownWithLoss, Event::LostB, idle, true, false, true, true},
};

class ARManagerStateTable : public ::testing::TestWithParam<Cell>, protected ArFixture {
protected:
    void SetUp() override {
        scenes().loadSceneAsync("AR");
        // The AR scene must be in place before the targets are added, because addTarget puts them
        // into the active scene.
        frame();
        a = &addTarget("PageA");
        b = &addTarget("PageB");
        frame();
    }
    // Must be called on freshly set up targets, as each case starts from idle. With a two-frame
    // load, one frame after the find is still within the load and four are past its end; the
    // WithLoss cases put the loss in between.
    void reach(Start start) {
        switch (start) {
            case Start::Idle:
                return;
            case Start::Paused:
                // Calls the handler directly, so only the flag changes and the host itself goes on
                // running unpaused.
                a->onApplicationPause(true);
                return;
            case Start::Loading:
                a->OnTrackingFound();
                frame();
                return;
            case Start::LoadingWithLoss:
                a->OnTrackingFound();
                frame();
                a->OnTrackingLost();
                return;
            case Start::Shown:
                a->OnTrackingFound();
                frames(4);
                return;
            case Start::ShownWithLoss:
                a->OnTrackingFound();
                frame();
                a->OnTrackingLost();
                frames(4);
                return;
        }
    }
    // Returns the target that reported, because the test checks the content under that one.
    // LoadFinished has no reporter, so page A's target stands in, being the one that began the
    // load.
    ProbeARManager& send(Event event) {
        switch (event) {
            case Event::FoundA:
                a->OnTrackingFound();
                return *a;
            case Event::FoundB:
                b->OnTrackingFound();
                return *b;
            case Event::LostA:
                a->OnTrackingLost();
                return *a;
            case Event::LostB:
                b->OnTrackingLost();
                return *b;
            case Event::LoadFinished:
                frames(4);
                return *a;
        }
        // No enumerator gets here; the return gives the function a value on every path.
        return *a;
    }

    ProbeARManager* a = nullptr;
    ProbeARManager* b = nullptr;
};

TEST_P(ARManagerStateTable, LeadsWhereTheTableSays) {
    const Cell& cell = GetParam();
    reach(cell.start);
    // Taken after reach, so that only the clean-ups caused by the event itself are counted.
    const long collectionsBefore = scenes().garbageCollections();
    const long assetRequestsBefore = scenes().unusedAssetRequests();
    ProbeARManager& reporter = send(cell.event);
    EXPECT_EQ(ARManager::flags(), cell.after);
    EXPECT_EQ(scenes().garbageCollections() - collectionsBefore, cell.cleanUp ? 1 : 0);
    EXPECT_EQ(scenes().unusedAssetRequests() - assetRequestsBefore, cell.cleanUp ? 1 : 0);
    EXPECT_EQ(contentShown(reporter), cell.reporterShown);
    // A find has only asked for the lesson so far, and a loss may still have removals pending.
    // Four frames let either finish before the scenes are looked up.
    frames(4);
    EXPECT_EQ(scenes().getSceneByName("PageA") != nullptr, cell.lessonAOpen);
    EXPECT_EQ(engine::GameObject::find("PageA") != nullptr, cell.lessonARootThere);
    EXPECT_EQ(scenes().getSceneByName("PageB"), nullptr) << "no report ever loads a second lesson";
}

INSTANTIATE_TEST_SUITE_P(Cells, ARManagerStateTable, ::testing::ValuesIn(cells),
                         [](const ::testing::TestParamInfo<Cell>& info) {
                             return std::string(info.param.name);
                         });

class ARManagerTest : public ::testing::Test, protected ArFixture {
protected:
    void SetUp() override {
        scenes().loadSceneAsync("AR");
        frame();
        a = &addTarget("PageA");
        frame();
    }
    // Reports sent here name a page instead of calling a handler, and take effect when a frame
    // runs.
    engine::ScriptedTracker& tracker() { return engine::ObjectTracker::current().scripted(); }
    ProbeARManager* a = nullptr;
};

TEST_F(ARManagerTest, APausedFoundIsForgottenOnResume) {
    host.application().setPaused(true);
    tracker().found("PageA");
    frame();
    EXPECT_TRUE(contentShown(*a));
    host.application().setPaused(false);
    // Five frames are more than the load needs, so a find kept back during the pause would have
    // opened the lesson by now.
    frames(5);
    EXPECT_EQ(scenes().getSceneByName("PageA"), nullptr);
    EXPECT_EQ(ARManager::flags(), idle);
}

TEST_F(ARManagerTest, TrackerReportsLoadTheLessonBesideTheARSceneAndALaterLossRemovesIt) {
    tracker().found("PageA");
    frames(5);
    ASSERT_NE(scenes().getSceneByName("PageA"), nullptr);
    EXPECT_NE(scenes().getSceneByName("AR"), nullptr) << "loaded additively";
    tracker().lost("PageA");
    frames(2);
    EXPECT_EQ(engine::GameObject::find("PageA"), nullptr);
    EXPECT_FALSE(contentShown(*a));
    EXPECT_EQ(ARManager::flags(), idle);
    // The same page again: the lesson loads again.
    tracker().found("PageA");
    frames(5);
    EXPECT_EQ(ARManager::flags(), shown);
    EXPECT_NE(engine::GameObject::find("PageA"), nullptr);
}

// Found and lost again and again, the page leaves no emptied lesson scene and
// no object behind: the scenes and objects come back to where they were.
TEST_F(ARManagerTest, ManyFindsAndLossesLeaveNothingBehind) {
    const int scenesBefore = scenes().sceneCount();
    const std::size_t objectsBefore = host.world().objectCount();
    for (int i = 0; i < 100; ++i) {
        tracker().found("PageA");
        frames(5);
        // The one extra scene is the lesson. The assertion ends the test at the first bad cycle,
        // before later cycles pile more on top.
        ASSERT_EQ(scenes().sceneCount(), scenesBefore + 1) << "cycle " << i;
        tracker().lost("PageA");
        frames(3);
    }
    EXPECT_EQ(scenes().sceneCount(), scenesBefore);
    EXPECT_EQ(host.world().objectCount(), objectsBefore);
    EXPECT_EQ(ARManager::flags(), idle);
}

// Taking the page targets down (home leads back to the menus) forgets a
// lesson they had loaded: the next topic's pages load their lessons.
TEST_F(ARManagerTest, TargetsTakenDownForgetTheirLesson) {
    tracker().found("PageA");
    frames(5);
    ASSERT_EQ(ARManager::flags(), shown);
    // The flags are static and would outlive the target, so its destruction has to clear them. The
    // object goes during the next frame, after which the pointer a must not be used.
    engine::Object::destroy(&a->gameObject());
    frame();
    EXPECT_EQ(ARManager::flags(), idle);
}

}  // namespace
}  // namespace arbook
