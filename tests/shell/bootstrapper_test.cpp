#include "shell/Bootstrapper.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/ui/image.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Image;
using engine::Ref;
using engine::Scene;
using engine::SceneManager;

// Scenes that hold one root named after them.
struct NamedRootScene : engine::PreparedScene {
    std::string name;
    void instantiate(Scene& scene) override { engine::World::current().createObject(name + "Root", &scene); }
};

class BootstrapperTest : public ::testing::Test {
protected:
    void boot(int menuLoadFrames, float speed = 0.5f, std::string sceneToLoad = "Scene1") {
        manager.setBuildList(engine::BuildList(
            {{"Boot", "scenes/Boot.json", 0}, {"Scene1", "scenes/Scene1.json", menuLoadFrames}}));
        manager.setSceneSource([](const engine::BuildEntry& entry, std::string&) {
            auto scene = std::make_unique<NamedRootScene>();
            scene->name = entry.name;
            return scene;
        });
        manager.loadSceneAsync("Boot");
        world.step(1.0 / 60);
        GameObject& maskObject = world.createObject("Mask");
        mask = Ref<Image>(&maskObject.addComponent<Image>());
        mask->setFillAmount(0.0f);
        GameObject& loaderObject = world.createObject("Boot");
        auto& loader = loaderObject.addComponent<Bootstrapper>();
        loader.loadingMask = mask;
        loader.loadingSpeed = speed;
        loader.sceneToLoad = std::move(sceneToLoad);
    }
    // Steps until the menu is there; returns the frames it took.
    int runUntilMenu(double dt = 1.0 / 60, int limit = 100) {
        for (int i = 1; i <= limit; ++i) {
            world.step(dt);
            if (manager.getSceneByName("Scene1")) return i;
        }
        return -1;
    }

    engine::LogCapture log;
    engine::World world;
    SceneManager& manager = world.service<SceneManager>();
    Ref<Image> mask;
};

TEST_F(BootstrapperTest, MaskGlidesTowardTheProgressAndTheMenuReplacesTheBoot) {
    boot(4);
    world.step(1.0 / 60);  // starts: the load is requested, progress 0
    ASSERT_TRUE(mask);
    EXPECT_FLOAT_EQ(mask->fillAmount(), 0.0f);
    const float t = (1.0f / 60) * 0.5f;
    float expected = 0.0f;
    // Progress reads 0.225, 0.45, 0.675, 0.9 in the frames that follow.
    for (float progress : {0.225f, 0.45f, 0.675f}) {
        world.step(1.0 / 60);
        expected += (progress / 0.9f - expected) * t;
        EXPECT_NEAR(mask->fillAmount(), expected, 1e-6);
    }
    EXPECT_GT(runUntilMenu(), 0);
    EXPECT_EQ(manager.getActiveScene().name(), "Scene1");
    EXPECT_EQ(manager.getSceneByName("Boot"), nullptr);
    EXPECT_FALSE(mask) << "the boot scene went with its mask";
    EXPECT_EQ(manager.sceneCount(), 1);
}

TEST_F(BootstrapperTest, ZeroSpeedNeverMovesTheMaskButStillSwitches) {
    boot(3, 0.0f);
    world.step(1.0 / 60);
    // Progress reads 0.3 and 0.6 in these frames; the next one sees 0.9 and
    // lets the menu in.
    for (int i = 0; i < 2; ++i) {
        world.step(1.0 / 60);
        EXPECT_FLOAT_EQ(mask->fillAmount(), 0.0f);
    }
    EXPECT_EQ(runUntilMenu(), 1);
}

TEST_F(BootstrapperTest, ALongFrameJumpsStraightToTheTarget) {
    boot(2, 5.0f);
    world.step(0.25);
    world.step(0.25);  // progress 0.45; 0.25 s * 5 clamps to 1
    EXPECT_FLOAT_EQ(mask->fillAmount(), 0.5f);
}

TEST_F(BootstrapperTest, AnInstantLoadSwitchesAfterOneStepOfTheMask) {
    boot(0);
    // The load reaches 0.9 in the frame it is asked for; the routine sees that
    // in its next step, moves the mask once and lets the scene in.
    world.step(1.0 / 60);
    EXPECT_FLOAT_EQ(mask->fillAmount(), 0.0f);
    world.step(1.0 / 60);
    EXPECT_NE(manager.getSceneByName("Scene1"), nullptr);
    EXPECT_EQ(manager.getSceneByName("Boot"), nullptr);
}

TEST_F(BootstrapperTest, AnUnknownSceneLeavesTheBootSceneWithAnEmptyMask) {
    boot(2, 0.5f, "Nowhere");
    for (int i = 0; i < 10; ++i) world.step(1.0 / 60);
    EXPECT_EQ(manager.getActiveScene().name(), "Boot");
    ASSERT_TRUE(mask);
    EXPECT_FLOAT_EQ(mask->fillAmount(), 0.0f);
    EXPECT_TRUE(log.contains("Nowhere"));
}

}  // namespace
}  // namespace arbook
