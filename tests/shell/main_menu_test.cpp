// The main menu scene's controllers: the panel's discover and return buttons,
// the music toggle, opening a scene by build index behind a progress bar,
// opening one by name, and quitting.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_host.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "shell/Beta_SceneManger.hpp"
#include "shell/Bootstrapper.hpp"
#include "shell/ExitApp.hpp"
#include "shell/Tembor_SceneManager.hpp"
#include "support/headless_fixture.hpp"

namespace arbook::main_menu_test {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::SceneManager;

// Takes the scene explicitly because the builders below can run while a different scene is still
// the active one, as happens with additive loads.
GameObject& createIn(const std::string& name, Scene& scene) {
    return engine::World::current().createObject(name, &scene);
}

// A scene made by a function, so each build entry can hold what a test needs.
struct MadeScene : engine::PreparedScene {
    // Must be set before instantiate runs, since calling an empty std::function throws; each
    // branch of the scene source below sets it.
    std::function<void(Scene&)> make;
    void instantiate(Scene& scene) override { make(scene); }
};

// Each test begins with Scene1 as the one open scene, its menu held in `menu`, and `requests`
// empty, so the lists a test compares hold just the loads it caused itself.
class MainMenuTest : public ::testing::Test,
                     public test::CapturedLog,
                     public test::Headless<runner::EngineHost> {
protected:
    // Boot (index 0) holds a boot loader that loads "Scene1" in single mode;
    // Scene1 holds the main menu; Topic (index 2) and Quick (index 3, loaded
    // in no frames) hold one object each.
    void SetUp() override {
        // An entry's position is the build index that SetScene takes, so reordering the list
        // breaks the tests that pass 2 or 3. The last value is how many frames the load is held
        // back.
        manager().setBuildList(engine::BuildList({{"Boot", "scenes/Boot.json", 0},
                                                  {"Scene1", "scenes/Scene1.json", 0},
                                                  {"Topic", "scenes/Topic.json", topicLoadFrames},
                                                  {"Quick", "scenes/Quick.json", 0}}));
        // Called once per load request, so `requests` shows repeated loads as repeated names. The
        // objects are not built here: the returned scene's `make` does that later, when the scene
        // is instantiated.
        manager().setSceneSource([this](const engine::BuildEntry& entry, std::string&) {
            requests.push_back(entry.name);
            auto scene = std::make_unique<MadeScene>();
            if (entry.name == "Boot")
                scene->make = [](Scene& s) {
                    auto& loader = createIn("Boot", s).addComponent<Bootstrapper>();
                    loader.loadingMask =
                        Ref<engine::Image>(&createIn("Mask", s).addComponent<engine::Image>());
                };
            else if (entry.name == "Scene1")
                scene->make = [this](Scene& s) { buildMenu(s); };
            else
                scene->make = [](Scene& s) { createIn(s.name() + "Root", s); };
            return scene;
        });
        // Goes straight to the menu by name, so the boot loader takes no part unless a test opens
        // index 0.
        manager().loadSceneAsync("Scene1");
        frame();
        frame();  // starts
        // Drops the "Scene1" entry left by the load above; otherwise it would head each list the
        // tests compare.
        requests.clear();
    }
    void buildMenu(Scene& s) {
        auto button = [&s](const std::string& name) {
            return Ref<engine::Button>(&createIn(name, s).addComponent<engine::Button>());
        };
        // Runs again whenever Scene1 is instantiated, so after a reload `menu` refers to the new
        // menu and not to the one that was closed.
        menu = Ref<Tembor_SceneManager>(&createIn("Menu", s).addComponent<Tembor_SceneManager>());
        menu->discover = button("Discover");
        menu->mainMenu = Ref<GameObject>(&createIn("MainMenu", s));
        menu->infoPanel = Ref<GameObject>(&createIn("Info", s));
        menu->backgroundMusic =
            Ref<engine::AudioSource>(&createIn("Music", s).addComponent<engine::AudioSource>());
        menu->toggleMusic = button("Toggle");
        menu->toggleMusic->gameObject().addComponent<engine::Image>();
        // Has to stay the toggle's first child, because musicOff() finds it with getChild(0).
        GameObject& off = createIn("MusicOff", s);
        off.transform().setParent(&menu->toggleMusic->transform());
        off.setActive(false);
        menu->returnButton = button("Return");
        // The holder starts hidden and the bar empty, so a test that later sees them shown or
        // filled knows that OpenScene caused it.
        menu->progressBarHolder = Ref<GameObject>(&createIn("Holder", s));
        menu->progressBarHolder->setActive(false);
        menu->progressBar = Ref<engine::Image>(&createIn("Bar", s).addComponent<engine::Image>());
        menu->progressBar->setFillAmount(0.0f);
    }
    SceneManager& manager() { return host.world().service<SceneManager>(); }
    engine::Image& toggleLook() { return *menu->toggleMusic->gameObject().getComponent<engine::Image>(); }
    GameObject& musicOff() { return menu->toggleMusic->transform().getChild(0)->gameObject(); }

    // 0.9 × i / 4 is exact in single precision, so the bar sees 0.9 itself.
    static constexpr int topicLoadFrames = 4;
    std::vector<std::string> requests;
    Ref<Tembor_SceneManager> menu;
};

// Clicks are made by invoking onClick directly, and no frame is run in between: the panel must
// change within the click itself.
TEST_F(MainMenuTest, DiscoverHidesThePanelAndReturnShowsItAgain) {
    EXPECT_EQ(host.application().targetFrameRate(), 60);
    menu->discover->onClick.invoke();
    EXPECT_FALSE(menu->mainMenu->activeSelf());
    menu->returnButton->onClick.invoke();
    EXPECT_TRUE(menu->mainMenu->activeSelf());
}

// The two looks move in opposite directions: the toggle's own image is enabled while music sounds,
// and the MusicOff child is active while it is muted. The second click proves that all three
// return together.
TEST_F(MainMenuTest, TheMusicToggleFlipsTheMuteAndBothLooksAndTwiceIsBackWhereItStarted) {
    menu->toggleMusic->onClick.invoke();
    EXPECT_TRUE(menu->backgroundMusic->mute.value());
    EXPECT_FALSE(toggleLook().enabled());
    EXPECT_TRUE(musicOff().activeSelf());
    menu->toggleMusic->onClick.invoke();
    EXPECT_FALSE(menu->backgroundMusic->mute.value());
    EXPECT_TRUE(toggleLook().enabled());
    EXPECT_FALSE(musicOff().activeSelf());
}

// Index 2 is Topic, held for 4 frames. Raw progress runs 0, 0.225, 0.45, 0.675, 0.9 over five
// frames, and the bar shows it divided by 0.9: 0, 0.25, 0.5, 0.75, 1.
TEST_F(MainMenuTest, OpenSceneLoadsByBuildIndexBesideTheMenuBehindTheBar) {
    menu->SetScene(2);
    menu->OpenScene();
    EXPECT_EQ(requests, std::vector<std::string>{"Topic"});
    EXPECT_TRUE(menu->progressBarHolder->activeSelf());
    std::vector<float> fills;
    for (int i = 0; i <= topicLoadFrames; ++i) {
        // Checked before each frame, so the scene may appear in the fifth frame at the earliest,
        // the same one that fills the bar.
        EXPECT_EQ(manager().getSceneByName("Topic"), nullptr);
        frame();
        fills.push_back(menu->progressBar->fillAmount());
    }
    // The progress is shown rescaled; at 0.9 the bar is full and goes.
    ASSERT_EQ(fills.size(), static_cast<std::size_t>(topicLoadFrames + 1));
    for (int i = 0; i < topicLoadFrames; ++i)
        EXPECT_NEAR(fills[i], static_cast<float>(i) / topicLoadFrames, 1e-6);
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
    EXPECT_FALSE(menu->progressBarHolder->activeSelf());
    // The info panel goes together with the bar once the load is done; a refused load leaves it
    // showing.
    EXPECT_FALSE(menu->infoPanel->activeSelf());
    ASSERT_NE(manager().getSceneByName("Topic"), nullptr);
    EXPECT_NE(manager().getSceneByName("Scene1"), nullptr) << "additive";
    EXPECT_EQ(manager().getActiveScene().name(), "Topic");
}

// Index 3 has no load frames, so the scene opens in the first frame after the request. The menu
// must already be listening by then, or Scene1 would stay active.
TEST_F(MainMenuTest, ASceneThatActivatesInTheFrameOfTheRequestStillBecomesActive) {
    menu->SetScene(3);
    menu->OpenScene();
    frame();
    EXPECT_EQ(manager().getActiveScene().name(), "Quick");
    // The bar is given one more frame than the scene before it has to be gone.
    frame();
    EXPECT_FALSE(menu->progressBarHolder->activeSelf());
}

// With no SetScene call the index is still 0, which is Boot in the build list. That makes a chain
// of two loads: Boot beside the menu, then Scene1 in place of both.
TEST_F(MainMenuTest, OpenSceneBeforeSetSceneLoadsTheBootSceneWhichReloadsTheMenuAlone) {
    menu->OpenScene();
    EXPECT_EQ(requests, std::vector<std::string>{"Boot"});
    // Ten frames is a generous margin for both loads, not an exact count; neither scene has load
    // frames of its own.
    for (int i = 0; i < 10; ++i) frame();
    // The boot loader came up beside the menu and loaded "Scene1" in single
    // mode, which closed every open scene, the boot scene and the old menu.
    EXPECT_EQ(requests, (std::vector<std::string>{"Boot", "Scene1"}));
    ASSERT_EQ(manager().sceneCount(), 1);
    EXPECT_EQ(manager().getActiveScene().name(), "Scene1");
    EXPECT_TRUE(menu) << "a new menu";
    EXPECT_EQ(manager().getSceneByName("Boot"), nullptr);
    // Closing the old menu while its own load is finishing must not log an engine error.
    EXPECT_EQ(host.engineErrors(), 0);
}

// The two loads advance side by side: the same five frames that finish one Topic finish both,
// leaving Scene1 and two copies open.
TEST_F(MainMenuTest, TwoOpenScenesInARowLoadTheSceneTwiceAndBothDriveTheBar) {
    menu->SetScene(2);
    menu->OpenScene();
    menu->OpenScene();
    EXPECT_EQ(requests, (std::vector<std::string>{"Topic", "Topic"}));
    for (int i = 0; i <= topicLoadFrames; ++i) frame();
    EXPECT_EQ(manager().sceneCount(), 3);
    // Addresses are compared because both copies are named "Topic", so a name could not tell them
    // apart. Index 2 is the last scene opened, after Scene1 and the first copy.
    EXPECT_FALSE(menu->progressBarHolder->activeSelf());
    // Each load left a subscription: the second copy ends up active.
    EXPECT_EQ(&manager().getActiveScene(), manager().getSceneAt(2));
}

// Valid indices are 0 to 3, so 7 matches no build entry. The menu has to stay as it was: no bar,
// info panel still shown, no scene added.
TEST_F(MainMenuTest, ARefusedSceneShowsNoBar) {
    menu->SetScene(7);
    menu->OpenScene();
    frame();
    EXPECT_FALSE(menu->progressBarHolder->activeSelf());
    EXPECT_TRUE(menu->infoPanel->activeSelf());
    EXPECT_EQ(manager().sceneCount(), 1);
}

// Unlike the menu's tests, this one goes through a component created here and asks for the scene
// by name. Topic still needs its five frames.
TEST_F(MainMenuTest, TheNamedSceneLoaderMakesEveryLaterLoadActive) {
    auto& loader = GameObject::create("Beta").addComponent<Beta_SceneManger>();
    loader.LoadScene("Topic");
    for (int i = 0; i <= topicLoadFrames; ++i) frame();
    EXPECT_EQ(manager().getActiveScene().name(), "Topic");
    // Another load, from elsewhere, is made active by the same subscription.
    manager().loadSceneAsync("Quick", engine::LoadSceneMode::Additive);
    // One frame is enough, since Quick has no load frames.
    frame();
    EXPECT_EQ(manager().getActiveScene().name(), "Quick");
}

// Quitting is observed as a request recorded on the application, so the test process itself
// carries on.
TEST_F(MainMenuTest, TheExitButtonQuitsTheApp) {
    GameObject::create("Exit").addComponent<ExitApp>().OnClickExitApp();
    EXPECT_TRUE(host.application().quitRequested());
}

}  // namespace
}  // namespace arbook::main_menu_test
