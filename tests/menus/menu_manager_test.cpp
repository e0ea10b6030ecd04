// The single-list topic menu: building the list, the idle marker that lets
// clicks and the back action through, the wait before a topic's scene is
// asked for, the one-shot scene handlers and the way back in portrait.
#include "menus/MenuManager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_host.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/scene/template_copy.hpp"
#include "platform/tween/tween.hpp"
#include "platform/tween/ui_transition.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "support/content_folder.hpp"
#include "support/headless_fixture.hpp"

namespace arbook::menu_manager_test {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;
using engine::UITransitions;

// The menu copies this object for each topic. It has the image and button that a tile needs, and
// its name returns in the tests as Tile(Clone).
constexpr const char* tileTemplate = R"({"objects": [{"id": "tile", "name": "Tile", "components": [
    {"type": "Image", "fields": {}}, {"type": "Button", "fields": {}}]}]})";

// Topics are named T0, T1 and so on; an empty string makes a topic without a lesson. The names go
// into the JSON unescaped, so they must not contain quotes or backslashes.
std::string bookOf(const std::vector<std::string>& scenes) {
    std::string topics;
    for (std::size_t i = 0; i < scenes.size(); ++i)
        topics += std::string(i ? "," : "") + R"({"TopicName": "T)" + std::to_string(i) +
                  R"(", "Scene": {"m_SceneName": ")" + scenes[i] + R"("}})";
    return R"({"type": "TopicMenuData", "fields": {"TopicTitle": "Book", "Topics": [)" + topics + "]}}";
}

// A scene made in memory with one root object, such as HeartRoot, so that loading needs no scene
// file on disk.
struct RootScene : engine::PreparedScene {
    std::string name;
    void instantiate(engine::Scene& scene) override {
        engine::World::current().createObject(name + "Root", &scene);
    }
};

// The menu runs against the real scene manager, but the scene source is replaced by one that notes
// the name and game time of each request. Tests read those notes to see whether and when a topic
// was asked for.
class MenuManagerTest : public ::testing::Test,
                        public test::CapturedLog,
                        public test::Headless<runner::EngineHost> {
protected:
    // A topic load is spread over a few frames, so the moment of asking and the moment of arrival
    // can be told apart.
    static constexpr int topicLoadFrames = 3;

    void SetUp() override {
        folder.write("templates/Tile.json", tileTemplate);
        assets().setContentRoot(folder.root());

        // Only names in this list can be loaded; one test picks a name outside it on purpose.
        manager().setBuildList(engine::BuildList({{"Menu", "scenes/Menu.json", 0},
                                                  {"Heart", "scenes/Heart.json", topicLoadFrames},
                                                  {"Eye", "scenes/Eye.json", topicLoadFrames}}));
        manager().setSceneSource([this](const engine::BuildEntry& entry, std::string&) {
            requests.push_back({entry.name, engine::Time::time()});
            auto scene = std::make_unique<RootScene>();
            scene->name = entry.name;
            return scene;
        });
        // Menu is loaded first so that there is a scene to come back to when a topic is unloaded.
        // Its own request is then cleared, leaving the list to the topics.
        manager().loadSceneAsync("Menu");
        frame();
        requests.clear();
        buildMenu();
        frame();  // starts
    }
    void buildMenu() {
        auto make = [](const std::string& name, GameObject* parent = nullptr) -> GameObject& {
            GameObject& object = GameObject::create(name);
            if (parent) object.transform().setParent(&parent->transform());
            return object;
        };
        // The whole menu is wired within one batch, so the component finds its references complete
        // when it starts on the next frame.
        host.world().beginBatch();
        GameObject& canvas = make("Canvas");
        GameObject& topics = make("Topics", &canvas);
        GameObject& list = make("List", &topics);
        list.addComponent<engine::VerticalLayoutGroup>();
        GameObject& menuObject = make("ListMenu");
        menu = Ref<MenuManager>(&menuObject.addComponent<MenuManager>());
        menu->TopicItem = Ref<engine::Template>(tile().get());
        menu->TopicTitle = Ref<engine::Image>(&make("Title", &topics).addComponent<engine::Image>());
        menu->retourBtn = Ref<GameObject>(&make("Back", &topics));
        menu->glassPanel = Ref<engine::Image>(&make("Glass", &topics).addComponent<engine::Image>());
        menu->LoadingText = Ref<GameObject>(&make("Loading", &topics));
        // Hidden from the beginning, so that a visible indicator in a test means the menu has
        // shown it.
        menu->LoadingText->setActive(false);
        menu->VerticalLayout = Ref<GameObject>(&list);
        menu->scroll = Ref<engine::ScrollRect>(&make("Scroll", &topics).addComponent<engine::ScrollRect>());
        menu->Menu = Ref<engine::Canvas>(&canvas.addComponent<engine::Canvas>());
        menu->TopicCanvas = Ref<GameObject>(&topics);
        host.world().endBatch();
    }
    std::shared_ptr<engine::Template> tile() {
        // Read once and kept, because the menu is handed a reference made from the bare pointer. A
        // refused template throws here instead of failing later as a missing tile.
        if (!tileAsset) tileAsset = engine::ContentReader(assets()).readTemplate("templates/Tile.json");
        if (!tileAsset) throw std::runtime_error("the tile template was refused");
        return tileAsset;
    }
    // The book goes through a file and the asset database, as in the app. Each gets its own
    // numbered path, so an earlier book cannot be returned in its place, and the vector keeps them
    // alive for the menu.
    Ref<TopicMenuData> book(const std::vector<std::string>& scenes) {
        const std::string path = "books/b" + std::to_string(books.size()) + ".asset";
        folder.write(path, bookOf(scenes));
        std::string why;
        auto asset = assets().load<TopicMenuData>(path, why);
        if (!asset) throw std::runtime_error(why);
        books.push_back(asset);
        return Ref<TopicMenuData>(asset.get());
    }
    // Shows a book and lets its tiles scale in.
    void show(const std::vector<std::string>& scenes) {
        menu->ShowMyData(book(scenes));
        // One second is enough for the scale-in to finish. Tests that want to act during it call
        // ShowMyData directly.
        seconds(1.0);
    }
    engine::AssetDatabase& assets() { return host.world().service<engine::AssetDatabase>(); }
    SceneManager& manager() { return host.world().service<SceneManager>(); }
    // The index follows the order of the topics in the book, not the order of the children in the
    // list, which can differ.
    GameObject& tileAt(int i) { return menu->tiles()[static_cast<std::size_t>(i)].checked(); }
    // Fires the click event directly, without a pointer and without asking whether the button is
    // interactable.
    void clickTile(int i) { tileAt(i).getComponent<engine::Button>()->onClick.invoke(); }
    bool layoutEnabled() { return menu->VerticalLayout->getComponent<engine::LayoutGroup>()->enabled(); }
    float scaleOf(GameObject& object) { return object.transform().localScale().x; }

    struct Request {
        std::string scene;
        double time;
    };
    scene_test::ContentFolder folder;
    std::shared_ptr<engine::Template> tileAsset;
    std::vector<std::shared_ptr<TopicMenuData>> books;
    std::vector<Request> requests;
    Ref<MenuManager> menu;
};

TEST_F(MenuManagerTest, LessonTilesAreNamedFirstAndTheLastOneLeadsTheList) {
    show({"Heart", "", "Eye", "Heart"});
    ASSERT_EQ(menu->tiles().size(), 4u);
    EXPECT_EQ(tileAt(0).name(), "first");
    EXPECT_EQ(tileAt(1).name(), "Tile(Clone)");
    EXPECT_EQ(tileAt(2).name(), "first");
    EXPECT_EQ(tileAt(3).name(), "first");
    EXPECT_FALSE(tileAt(1).getComponent<engine::Button>()->interactable()) << "no scene, no click";
    EXPECT_TRUE(tileAt(0).getComponent<engine::Button>()->interactable());
    // C, then A, the scene-less tile and B.
    engine::Transform& list = menu->VerticalLayout->transform();
    // Topics 0 to 3 appear as 3, 0, 1, 2: the last lesson tile moves to the top and the rest keep
    // their order.
    EXPECT_EQ(list.getChild(0), &tileAt(3).transform());
    EXPECT_EQ(list.getChild(1), &tileAt(0).transform());
    EXPECT_EQ(list.getChild(2), &tileAt(1).transform());
    EXPECT_EQ(list.getChild(3), &tileAt(2).transform());
    // Scaled in: the frame and every tile.
    EXPECT_FLOAT_EQ(scaleOf(menu->TopicTitle->gameObject()), 1.0f);
    EXPECT_FLOAT_EQ(scaleOf(*menu->retourBtn), 0.8051f);
    EXPECT_FLOAT_EQ(scaleOf(menu->glassPanel->gameObject()), 1.0f);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(scaleOf(tileAt(i)), 0.9182875f);
    // A delay of exactly 0.7 is the idle marker: while it has this value, clicks and the back
    // action are let through.
    EXPECT_EQ(menu->delay, 0.7f);
    EXPECT_TRUE(menu->scroll->enabled());
}

// With no lesson tile there is none to move to the top, so the order stays as in the book, and the
// scale-in must not depend on finding one.
TEST_F(MenuManagerTest, ABookWithoutLessonsStillScalesItsTilesIn) {
    show({"", ""});
    ASSERT_EQ(menu->tiles().size(), 2u);
    EXPECT_EQ(menu->VerticalLayout->transform().getChild(0), &tileAt(0).transform());
    for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(scaleOf(tileAt(i)), 0.9182875f);
}

TEST_F(MenuManagerTest, ShowingAnotherBookReplacesTheTilesAndTakesClicksAtOnce) {
    show({"Heart", "Eye"});
    menu->ShowMyData(book({"Eye"}));
    EXPECT_EQ(menu->delay, 0.7f) << "the scale-in put 0.7 back at once";
    // The old tiles are counted after a frame, which gives their removal time to take effect;
    // after that one child is left.
    frame();
    EXPECT_EQ(menu->VerticalLayout->transform().childCount(), 1);
    // The click comes while the new tile is still scaling in, and it must load the new book's
    // topic, not the old one's.
    clickTile(0);
    seconds(1.0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].scene, "Eye");
}

// The wait depends on the number of tiles: one gives 0.75 s and four give 0.9 s. Both rounds use
// the same menu, so the second also shows that a finished visit leaves it ready for another.
TEST_F(MenuManagerTest, TheSceneIsAskedForSevenTenthsAndATwentiethPerTileAfterTheClick) {
    for (int tiles : {1, 4}) {
        SCOPED_TRACE(tiles);
        requests.clear();
        show(std::vector<std::string>(static_cast<std::size_t>(tiles), "Heart"));
        const double clicked = engine::Time::time();
        clickTile(0);
        EXPECT_EQ(menu->delay, 0.7f) << "reset at once; the routine has taken its wait";
        // The tiles slide out by their positions, and an active layout group would put them back
        // into their places.
        EXPECT_FALSE(layoutEnabled());
        EXPECT_FALSE(menu->scroll->enabled());
        const double wait = 0.7 + 0.05 * tiles;
        while (requests.empty() && engine::Time::time() - clicked < 3.0) frame();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_GE(requests[0].time - clicked, wait - 1e-4);
        // The routine can go on only at a frame, so the request may come up to one frame of 1/60 s
        // late, but not early.
        EXPECT_LT(requests[0].time - clicked, wait + 1.0 / 60);
        EXPECT_TRUE(menu->LoadingText->activeSelf());
        for (int i = 0; i < tiles; ++i) EXPECT_FLOAT_EQ(tileAt(i).transform().localPosition().x, 1038.0f);
        // Into the topic and back, so the next round starts from the menu.
        seconds(0.2);
        // Asked for and three frames on, the topic must be loaded by now; the check comes first
        // because the unload below needs it.
        ASSERT_NE(manager().getSceneByName("Heart"), nullptr);
        manager().unloadSceneAsync("Heart");
        seconds(1.5);
    }
}

TEST_F(MenuManagerTest, AClickWhileTheTilesSlideInShrinksTheFrameButLoadsNothing) {
    show({"Heart", "Eye"});
    menu->ShowTopics();
    // Sliding in takes delay away from 0.7, and this is what makes the menu busy for the click and
    // the back action that follow.
    EXPECT_NE(menu->delay, 0.7f);
    clickTile(0);
    menu->retour();
    seconds(0.5);
    // Half a second later the frame has shrunk although the click was not let through, so the
    // shrinking is not tied to loading.
    EXPECT_FLOAT_EQ(scaleOf(menu->TopicTitle->gameObject()), 0.0f);
    EXPECT_FLOAT_EQ(scaleOf(*menu->retourBtn), 0.0f);
    EXPECT_FALSE(menu->scroll->enabled());
    seconds(1.5);
    EXPECT_TRUE(requests.empty());
    for (int i = 0; i < 2; ++i)
        EXPECT_FLOAT_EQ(tileAt(i).transform().localPosition().x, 173.55f) << "the tiles stay";
    // AllowClick has let clicks in again.
    EXPECT_EQ(menu->delay, 0.7f);
    EXPECT_TRUE(menu->scroll->enabled());
    EXPECT_TRUE(layoutEnabled());
    clickTile(0);
    seconds(1.0);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(MenuManagerTest, TheBackActionSetsTheDurationToFiftyFiveHundredthsAfterEachTile) {
    // The plain tile first takes 0.7 s, the lesson tile 0.5 s, and the plain
    // tile after it 0.55 s.
    show({"", "Heart", ""});
    menu->retour();
    EXPECT_EQ(menu->delay, 0.7f);
    EXPECT_FALSE(layoutEnabled());
    // The times count from the back action, and the flags tell which of the three tiles have come
    // to rest by then.
    struct Arrival {
        double at;
        std::vector<bool> arrived;
    };
    double done = 0.0;
    for (const Arrival& a : {Arrival{0.51, {false, true, false}}, Arrival{0.56, {false, true, true}},
                             Arrival{0.71, {true, true, true}}}) {
        // The loop advances by the difference to the previous row: 0.51, then 0.05, then 0.15 s.
        seconds(a.at - done);
        done = a.at;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "tile " << i << " at " << a.at);
            // A tile counts as arrived once its transition has ended, so this measures the
            // duration and not the position.
            EXPECT_EQ(!UITransitions::current().isTransitioning(tileAt(i)),
                      a.arrived[static_cast<std::size_t>(i)]);
        }
    }
    EXPECT_FLOAT_EQ(tileAt(0).transform().localPosition().x, 1038.0f);
    EXPECT_FLOAT_EQ(scaleOf(menu->glassPanel->gameObject()), 0.0f);
}

TEST_F(MenuManagerTest, TheFirstTopicSceneStopsThePulseAndTheHandlersRunOnce) {
    show({"Heart", "Eye"});
    ASSERT_TRUE(engine::Tween::isTweening(*menu->LoadingText)) << "the indicator pulses";
    // Turned to landscape by hand, so that the switch to portrait on the way back is visible.
    host.screen().setOrientation(engine::ScreenOrientation::LandscapeLeft);
    clickTile(0);
    // Two tiles make a wait of 0.8 s and the load adds three frames, so one second reaches the
    // loaded topic.
    seconds(1.0);
    ASSERT_NE(manager().getSceneByName("Heart"), nullptr);
    EXPECT_EQ(manager().getActiveScene().name(), "Heart");
    EXPECT_FALSE(menu->Menu->enabled());
    EXPECT_FALSE(menu->TopicCanvas->activeSelf());
    EXPECT_FALSE(menu->LoadingText->activeSelf());
    EXPECT_FALSE(engine::Tween::isTweening(*menu->LoadingText)) << "the pulse is gone";
    // Tiles wait out of sight, shrunk, for the way back.
    seconds(0.3);
    EXPECT_FLOAT_EQ(scaleOf(tileAt(0)), 0.0f);
    EXPECT_FLOAT_EQ(tileAt(0).transform().localPosition().x, 540.0f);

    // Another scene loading from elsewhere no longer touches the menu.
    menu->Menu->setEnabled(true);
    // The menu's canvas was just switched on by hand. If the loaded handler were still attached,
    // it would switch the canvas off and make Eye the active scene.
    manager().loadSceneAsync("Eye", engine::LoadSceneMode::Additive);
    seconds(0.2);
    EXPECT_TRUE(menu->Menu->enabled());
    EXPECT_EQ(manager().getActiveScene().name(), "Heart");
    // Put back as the topic left it, so that the return has to switch it on itself.
    menu->Menu->setEnabled(false);

    // The way back: portrait, the menu and the indicator for a second.
    manager().unloadSceneAsync("Heart");
    frame();
    EXPECT_EQ(host.screen().orientation(), engine::ScreenOrientation::Portrait);
    EXPECT_TRUE(menu->Menu->enabled());
    EXPECT_TRUE(menu->TopicCanvas->activeSelf());
    EXPECT_TRUE(menu->LoadingText->activeSelf());
    seconds(1.0);
    EXPECT_FALSE(menu->LoadingText->activeSelf());
    // The tiles scale in again after the indicator's second, and their end restores the idle
    // marker needed by the next click.
    seconds(0.6);
    EXPECT_FLOAT_EQ(scaleOf(tileAt(0)), 0.9182875f);
    EXPECT_EQ(menu->delay, 0.7f);

    // Unloading another scene does not bring the return again.
    host.screen().setOrientation(engine::ScreenOrientation::LandscapeLeft);
    manager().unloadSceneAsync("Eye");
    seconds(0.2);
    // A return handler that had stayed attached would have turned the screen to portrait here.
    EXPECT_EQ(host.screen().orientation(), engine::ScreenOrientation::LandscapeLeft);
    EXPECT_FALSE(menu->LoadingText->activeSelf());

    // The second topic: the indicator shows without its pulse.
    clickTile(1);
    // This stops about when the scene is asked for, before the three-frame load can finish and
    // hide the indicator again.
    seconds(0.8);
    EXPECT_TRUE(menu->LoadingText->activeSelf());
    // The first topic ended the pulse for good; showing the indicator later does not start it
    // again.
    EXPECT_FALSE(engine::Tween::isTweening(*menu->LoadingText));
    EXPECT_EQ(host.engineErrors(), 0);
}

TEST_F(MenuManagerTest, ASceneNotInTheBuildGivesTheListBack) {
    show({"Nowhere"});
    // Counted before the click, so the comparison at the end finds a handler that the failed
    // attempt left behind.
    const std::size_t unloadHandlers = manager().sceneUnloaded().size();
    clickTile(0);
    seconds(2.0);
    // The log has to name the scene, so that a wrong name in a book can be found.
    EXPECT_TRUE(log.contains("Nowhere"));
    EXPECT_FALSE(menu->LoadingText->activeSelf());
    EXPECT_TRUE(menu->Menu->enabled());
    EXPECT_TRUE(menu->scroll->enabled()) << "the list takes clicks again";
    // Nothing is pending: a later unload of another scene is no return.
    EXPECT_EQ(manager().sceneUnloaded().size(), unloadHandlers);
}

}  // namespace
}  // namespace arbook::menu_manager_test
