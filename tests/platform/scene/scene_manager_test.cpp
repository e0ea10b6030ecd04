/*
 * Drives the scene manager frame by frame in a headless world and checks when scenes come alive,
 * go away and are announced. The fixture replaces scene files with one-root scenes whose recorder
 * shares one call list with the loaded and unloaded handlers, so a single vector comparison pins
 * the order across all of them. A request only hands back an operation, or null with a logged
 * error when it is refused; calls to frame() then carry the work out. Tests clear the list after
 * their setup loads when only later calls matter.
 */
#include <gtest/gtest.h>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/scene/scene_manager.hpp"
#include "support/call_recorder.hpp"
#include "support/headless_fixture.hpp"

namespace arbook {
namespace {

using engine::AsyncOperationPtr;
using engine::GameObject;
using engine::LoadSceneMode;
using engine::Scene;
using engine::SceneManager;
using testing::calls;
using testing::record;

// Each scene gets one root named after it, holding a recorder.
struct OneRootScene : engine::PreparedScene {
    std::string name;
    void instantiate(Scene& scene) override {
        // Waking is held back until this function returns: the tests expect "Boot.made" before
        // "Boot.Awake", although the recorder is added before "made" is written.
        auto& root = engine::World::current().createObject(name + "Root", &scene);
        // Set before the recorder is added, so that its entries carry this scene's name, as in
        // "Boot.Awake".
        testing::nextLabel() = name;
        root.addComponent<testing::Recorder>();
        record(name + ".made");
    }
};

class SceneManagerTest : public ::testing::Test, public test::Headless<engine::World> {
protected:
    void SetUp() override {
        calls().clear();
        // The position in the list is the build index, so loadSceneAsync(1) means Scene1. The last
        // number is the count of load frames: a load with n of them is done after n + 1 calls to
        // frame(), which makes one for Boot, three for Scene1 and two for Topic.
        manager.setBuildList(engine::BuildList({{"Boot", "scenes/Boot.json", 0},
                                                {"Scene1", "scenes/Scene1.json", 2},
                                                {"Topic", "scenes/Topic.json", 1}}));
        // Only the entry's name is used and its path is not opened. Each call makes a new object,
        // so loading Topic twice gives two separate scenes.
        manager.setSceneSource([](const engine::BuildEntry& entry, std::string&) {
            auto s = std::make_unique<OneRootScene>();
            s->name = entry.name;
            return s;
        });
        manager.sceneLoaded().add({}, [](Scene& s, LoadSceneMode m) {
            record("loaded:" + s.name() + ":" + std::string(engine::toString(m)));
        });
        // Reads the active scene at the moment of the notice, which shows whether the manager had
        // already settled on another one by then.
        manager.sceneUnloaded().add({}, [this](Scene& s) {
            record("unloaded:" + s.name() + " active:" + manager.getActiveScene().name());
        });
    }

    engine::World& world = host;
    // Members are initialised in declaration order, so this has to stay below world, which it
    // reads.
    SceneManager& manager = world.service<SceneManager>();
};

TEST_F(SceneManagerTest, ProgressFramesAndActivationOrder) {
    auto boot = manager.loadSceneAsync("Boot");
    ASSERT_TRUE(boot);
    EXPECT_FLOAT_EQ(boot->progress(), 0.0f);
    frame();  // zero load frames: activates at the request frame's async step
    EXPECT_TRUE(boot->isDone());
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"Boot.made", "Boot.Awake", "Boot.OnEnable", "loaded:Boot:Single"}));
    calls().clear();

    auto menu = manager.loadSceneAsync(1);
    std::vector<float> seen;
    // With two load frames the readings are 0, then 0.9 * 1 / 2 = 0.45, then 0.9, and the third
    // frame activates. The bound of four keeps a load that never finishes from hanging the test.
    for (int i = 0; i < 4 && !menu->isDone(); ++i) {
        seen.push_back(menu->progress());
        frame();
    }
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.45f, 0.9f}));
    // Boot still runs in all three frames, hence the three Update and LateUpdate pairs below, and
    // the swap follows the last LateUpdate. Scene1 is already the active scene when Boot's removal
    // is announced, before its own root is made.
    EXPECT_TRUE(menu->isDone());
    // The single load took the boot scene down before the menu came alive,
    // and start waits for the next frame.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"Boot.Start", "Boot.Update", "Boot.LateUpdate", "Boot.Update",
                                        "Boot.LateUpdate", "Boot.Update", "Boot.LateUpdate", "Boot.OnDisable",
                                        "Boot.OnDestroy", "unloaded:Boot active:Scene1", "Scene1.made",
                                        "Scene1.Awake", "Scene1.OnEnable", "loaded:Scene1:Single"}));
    EXPECT_EQ(manager.getActiveScene().name(), "Scene1");
    EXPECT_EQ(manager.sceneCount(), 1);
}

TEST_F(SceneManagerTest, HeldActivationStaysAtNinetyPercent) {
    auto op = manager.loadSceneAsync("Topic", LoadSceneMode::Additive);
    // Has to be set before the second frame, in which Topic would otherwise activate. The loading
    // itself goes on and then waits at 0.9.
    op->setAllowSceneActivation(false);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(manager.getSceneByName("Topic"), nullptr);
    op->setAllowSceneActivation(true);
    frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    ASSERT_NE(manager.getSceneByName("Topic"), nullptr);
}

TEST_F(SceneManagerTest, AdditiveLoadsKeepTheActiveSceneAndCopiesStack) {
    manager.loadSceneAsync("Scene1");
    for (int i = 0; i < 4; ++i) frame();
    manager.loadSceneAsync("Topic", LoadSceneMode::Additive);
    manager.loadSceneAsync("Topic", LoadSceneMode::Additive);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(manager.sceneCount(), 3);  // a second copy, not a refusal
    EXPECT_EQ(manager.getActiveScene().name(), "Scene1");
    Scene* first = manager.getSceneAt(1);
    ASSERT_EQ(first->name(), "Topic");
    // Two loaded scenes carry this name, yet one request removes just one of them; index 1 then
    // holds the copy that stays.
    manager.unloadSceneAsync("Topic");
    frame();
    EXPECT_EQ(manager.sceneCount(), 2);
    EXPECT_NE(manager.getSceneAt(1), nullptr);
    EXPECT_EQ(manager.getSceneAt(1)->name(), "Topic");
}

TEST_F(SceneManagerTest, UnloadingTheActiveScenePicksTheFirstRemainingBeforeNotifying) {
    manager.loadSceneAsync("Scene1");
    for (int i = 0; i < 4; ++i) frame();
    manager.loadSceneAsync("Topic", LoadSceneMode::Additive);
    for (int i = 0; i < 3; ++i) frame();
    // An additive load leaves Scene1 active, so Topic is made active by hand to give its unloading
    // something to replace.
    ASSERT_TRUE(manager.setActiveScene(*manager.getSceneByName("Topic")));
    calls().clear();
    auto op = manager.unloadSceneAsync(manager.getActiveScene());
    ASSERT_TRUE(op);
    EXPECT_NE(manager.getSceneByName("Topic"), nullptr);  // still there in the request frame's updates
    frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(calls().back(), "unloaded:Topic active:Scene1");
    EXPECT_EQ(GameObject::find("TopicRoot"), nullptr);
}

TEST_F(SceneManagerTest, RefusalsWriteOneErrorAndReturnNoOperation) {
    manager.loadSceneAsync("Scene1");
    for (int i = 0; i < 4; ++i) frame();
    // Capturing starts after the load and the whole list is compared, so each refusal must write
    // exactly one line. Index 7 lies outside the three entries, Scene1 is the only scene left, and
    // Topic is in the build list but was not loaded.
    engine::LogCapture log;
    EXPECT_EQ(manager.loadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(manager.loadSceneAsync(7), nullptr);
    EXPECT_EQ(manager.unloadSceneAsync(manager.getActiveScene()), nullptr);
    EXPECT_EQ(manager.unloadSceneAsync("Topic"), nullptr);
    EXPECT_EQ(
        log.texts(),
        (std::vector<std::string>{
            "error: Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings "
            "or "
            "the AssetBundle has not been loaded.",
            "error: Scene with build index: 7 couldn't be loaded because it has not been added to the build "
            "settings.",
            "error: Unloading the last loaded scene Scene1(build index: 1), is not supported.",
            "error: Scene 'Topic' is not loaded and cannot be unloaded."}));
}

TEST_F(SceneManagerTest, RoutinesWaitingOnALoadResumeTheFrameAfter) {
    struct Waiter : engine::Behaviour {
        std::vector<std::string> seen;
        // The operation is taken by value because a coroutine keeps such parameters in its own
        // frame, while a reference could outlive the caller's variable across a wait.
        engine::Routine run(AsyncOperationPtr op) {
            while (!op->isDone()) {
                seen.push_back(std::to_string(engine::Time::frameCount()) + ":" +
                               std::to_string(op->progress()));
                co_await engine::nextFrame();
            }
            seen.push_back("done@" + std::to_string(engine::Time::frameCount()));
        }
    };
    auto& waiter = GameObject::create("w").addComponent<Waiter>();
    frame();
    auto op = manager.loadSceneAsync("Topic", LoadSceneMode::Additive);
    // The routine runs at once up to its first wait, so frame 0 still gives a reading. Later it
    // resumes ahead of the async step: frame 1 reads 0 before the step brings Topic to 0.9, frame
    // 2 reads 0.9 before the step activates it, and frame 3 is the first to see it done.
    waiter.startCoroutine(waiter.run(op));
    for (int i = 0; i < 4; ++i) frame();
    // Requested between frames 0 and 1: the first advance is frame 1's async step.
    EXPECT_EQ(waiter.seen, (std::vector<std::string>{"0:0.000000", "1:0.000000", "2:0.900000", "done@3"}));
}

}  // namespace
}  // namespace arbook

namespace arbook {
namespace {

TEST_F(SceneManagerTest, UnloadFramesShowProgressAndGuardTheLastScene) {
    // The fourth number is the count of unload frames: Topic's two mean that its unload ends on
    // the third frame. The load counts are zero, so one frame is enough for each load below.
    manager.setBuildList(engine::BuildList({{"Boot", "scenes/Boot.json", 0, 0},
                                            {"Scene1", "scenes/Scene1.json", 0, 0},
                                            {"Topic", "scenes/Topic.json", 0, 2}}));
    manager.loadSceneAsync("Scene1");
    frame();
    manager.loadSceneAsync("Topic", LoadSceneMode::Additive);
    frame();
    calls().clear();

    auto op = manager.unloadSceneAsync("Topic");
    ASSERT_TRUE(op);
    std::vector<float> seen{op->progress()};
    frame();
    seen.push_back(op->progress());
    EXPECT_NE(manager.getSceneByName("Topic"), nullptr) << "still there while it unloads";
    // Neither a second unload of it nor one of the only other scene is allowed now.
    engine::LogCapture log;
    EXPECT_FALSE(manager.unloadSceneAsync("Topic"));
    // Topic can still be found but no longer counts as a scene that stays, so Scene1 is treated as
    // the last one.
    EXPECT_FALSE(manager.unloadSceneAsync("Scene1"));
    EXPECT_EQ(log.count("already being unloaded"), 1u);
    frame();
    seen.push_back(op->progress());
    EXPECT_FALSE(op->isDone());
    frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.45f, 0.9f}));
    EXPECT_EQ(manager.getSceneByName("Topic"), nullptr);
    EXPECT_EQ(calls().back(), "unloaded:Topic active:Scene1");
}

}  // namespace
}  // namespace arbook

namespace arbook {
namespace {

// Whatever the frame count, the last step reads 0.9 exactly: routines wait
// for progress >= 0.9, and 0.9f * 3 / 3 in floats falls a hair short of it.
TEST_F(SceneManagerTest, TheLastLoadStepReadsExactlyNinetyPercent) {
    for (int frames : {3, 7, 10}) {
        SCOPED_TRACE(frames);
        manager.setBuildList(
            engine::BuildList({{"Boot", "scenes/Boot.json", 0}, {"Topic", "t.json", frames}}));
        // A single load closes the Topic left by the previous round, so each frame count starts
        // from Boot alone.
        manager.loadSceneAsync("Boot");
        frame();
        auto op = manager.loadSceneAsync("Topic", LoadSceneMode::Additive);
        op->setAllowSceneActivation(false);
        for (int i = 0; i < frames; ++i) frame();
        EXPECT_GE(op->progress(), 0.9f);
        // Compared exactly on purpose: EXPECT_FLOAT_EQ would accept a value a few float steps
        // below 0.9f.
        EXPECT_EQ(op->progress(), 0.9f);
        op->setAllowSceneActivation(true);
        frame();
        EXPECT_TRUE(op->isDone());
    }
}

}  // namespace
}  // namespace arbook
