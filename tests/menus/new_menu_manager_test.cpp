/*
 * Runs the topic menu in a headless host on the demo content and checks it from outside: the tiles
 * it builds, the objects it shows or hides, the music and the loaded scenes. SetUp loads the menu
 * scene, then a test hands over a book, lets time pass with seconds() or frame(), and reads the
 * state. The waits matter as much as the calls, because loading, the carousel's opening and the
 * removal of old tiles finish in later frames. Books stay owned by the fixture, since the menu is
 * given plain references to them.
 */
#include "menus/NewMenuManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/engine_host.hpp"
#include "app/object_lookup.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/device/application.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/render/sprite.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/content.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/scrollbar.hpp"
#include "platform/ui/text.hpp"
#include "support/headless_fixture.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;

// The demo book's menu scene, with the topic menu shown the way a book's
// cover shows it.
class NewMenuManagerTest : public ::testing::Test,
                           public test::CapturedLog,
                           public test::Headless<runner::EngineHost> {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs with a null menu.
    void SetUp() override {
        ASSERT_TRUE(engine::mountContent(host.world(), ARBOOK_CONTENT_DIR).empty());
        manager().loadSceneAsync("Scene1");
        // The load is asynchronous: without this wait the find() calls below would look for
        // objects that do not exist yet and throw.
        seconds(0.2);
        menu = find("MenuManager").getComponent<NewMenuManager>();
        ASSERT_NE(menu, nullptr);
        find("Canvas/TopicCanvas").setActive(true);
        find("Canvas/BooksPanel").setActive(false);
    }
    SceneManager& manager() { return host.world().service<SceneManager>(); }
    // Cuts the path at its slashes, so "Canvas/TopicCanvas/retourBtn" becomes three segments and a
    // plain name just one. A failed lookup throws, which gtest reports as a failure of the running
    // test. Hidden objects have to be found too, otherwise shown() could not return false for
    // them.
    GameObject& find(const std::string& path) {
        runner::ObjectPath objectPath;
        std::string rest = path;
        for (std::size_t slash; (slash = rest.find('/')) != std::string::npos; rest.erase(0, slash + 1))
            objectPath.segments.push_back(rest.substr(0, slash));
        // What is left after the last slash is the object's own name; the loop stops before adding
        // it.
        objectPath.segments.push_back(rest);
        runner::ObjectLookup found = runner::findObject(host.world(), objectPath);
        if (!found.object) throw std::runtime_error(found.problem);
        return *found.object;
    }
    // Loads a book and keeps its shared pointer in the fixture, so the reference it returns stays
    // valid until the test ends. Books are stored in loading order: books[0] is the first one a
    // test asked for.
    Ref<TopicMenuData> book(const std::string& path) {
        std::string why;
        auto asset = host.world().service<engine::AssetDatabase>().load<TopicMenuData>(path, why);
        if (!asset) throw std::runtime_error(why);
        books.push_back(asset);
        return Ref<TopicMenuData>(asset.get());
    }
    GameObject& tile(int i) { return menu->tiles()[static_cast<std::size_t>(i)].checked(); }
    engine::Button& button(GameObject& object) { return *object.getComponent<engine::Button>(); }
    // Reads the object's own flag, so a child can count as shown while its parent is hidden.
    bool shown(const std::string& path) { return find(path).activeSelf(); }
    bool musicPlaying() { return find("MenuManager/Music").getComponent<engine::AudioSource>()->isPlaying(); }

    // Points into the scene loaded by SetUp. The tests unload topic scenes but leave the menu's
    // own scene loaded, so it stays valid.
    NewMenuManager* menu = nullptr;
    std::vector<std::shared_ptr<TopicMenuData>> books;
};

TEST_F(NewMenuManagerTest, ShowsABookAsOneTilePerTopicAndTopicsWithoutSceneGetNoAction) {
    EXPECT_EQ(host.application().targetFrameRate(), 60);
    menu->ShowMyData(book("books/biology.asset"));
    // Fatal on a mismatch, because the loop below indexes four tiles.
    ASSERT_EQ(menu->tiles().size(), 4u);
    EXPECT_EQ(menu->TopicTitle->text(), "The Living Body");
    EXPECT_TRUE(menu->PagesScroll->enabled());
    EXPECT_FLOAT_EQ(menu->delay, 0.7f) << "nothing was cleared";
    for (int i = 0; i < 4; ++i) {
        GameObject& t = tile(i);
        EXPECT_EQ(t.transform().parent(), &menu->VerticalLayout->transform());
        // Tile order, child order and topic order have to agree, as the carousel's snap points
        // follow the children.
        EXPECT_EQ(menu->VerticalLayout->transform().getChild(i), &t.transform());
        auto* picture = t.transform().getChild(0)->gameObject().getComponent<engine::Image>();
        EXPECT_EQ(picture->sprite().get(), books[0]->Topics[static_cast<std::size_t>(i)].TopicImage.get());
        // Exactly one listener: a second would open the topic twice on one click.
        EXPECT_EQ(button(t).onClick.listenerCount(), 1u) << "tile " << i;
    }
    EXPECT_EQ(menu->Swipe_Menu->snapPoints().size(), 4u);

    // A second book: the old tiles go at the end of the frame, the new ones
    // were measured with them still there, and the stagger restarts at 0.3.
    menu->ShowMyData(book("books/earth.asset"));
    EXPECT_FLOAT_EQ(menu->delay, 0.3f);
    // Four biology tiles still waiting for removal plus three new earth tiles make seven.
    EXPECT_EQ(menu->Swipe_Menu->snapPoints().size(), 7u);
    seconds(0.1);
    EXPECT_EQ(menu->VerticalLayout->transform().childCount(), 3);
    // Once the old tiles are gone the carousel has measured again, with no further call from the
    // test.
    EXPECT_EQ(menu->Swipe_Menu->snapPoints().size(), 3u);

    // A book without topics clears the menu and builds nothing.
    auto empty = std::make_shared<TopicMenuData>();
    empty->TopicTitle = "Empty";
    // The menu gets a bare reference; the local shared pointer keeps the book alive to the end of
    // the test.
    menu->ShowMyData(Ref<TopicMenuData>(empty.get()));
    seconds(0.1);
    EXPECT_TRUE(menu->tiles().empty());
    EXPECT_EQ(menu->VerticalLayout->transform().childCount(), 0);
    EXPECT_EQ(menu->TopicTitle->text(), "Empty");

    // The nature book's second topic has no scene yet: its tile gets no action.
    menu->ShowMyData(book("books/nature.asset"));
    ASSERT_EQ(menu->tiles().size(), 3u);
    // Tile 1 is still built and counted, it just has no listener.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(button(tile(i)).onClick.listenerCount(), i == 1 ? 0u : 1u) << "tile " << i;
}

TEST_F(NewMenuManagerTest, OpensTheCentredTopicThenComesBackWhenItsSceneIsUnloaded) {
    menu->ShowMyData(book("books/biology.asset"));
    // Gives the carousel time to centre the first tile, which is what makes its button
    // interactable.
    seconds(1);
    ASSERT_TRUE(button(tile(0)).interactable());
    button(tile(0)).onClick.invoke();
    // No frame has run since the click, so the back button is hidden within the click itself.
    EXPECT_FALSE(shown("Canvas/TopicCanvas/retourBtn"));
    EXPECT_EQ(find("MenuManager/ClickSound").getComponent<engine::AudioSource>()->playCount(), 1);

    // BookOpened, about 3 s later, starts the load behind the progress bar.
    seconds(2.9);
    EXPECT_FALSE(shown("Canvas/TopicCanvas/LoadingText"));
    // 2.9 s and 0.3 s bracket the opening: at 2.9 s nothing is loading, at 3.2 s the load is under
    // way.
    seconds(0.3);
    EXPECT_TRUE(shown("Canvas/TopicCanvas/LoadingText"));
    EXPECT_FALSE(musicPlaying());
    EXPECT_EQ(host.application().backgroundLoadingPriority(), engine::ThreadPriority::BelowNormal);
    const float fill =
        find("Canvas/TopicCanvas/LoadingText/ProgressBar").getComponent<engine::Image>()->fillAmount();
    EXPECT_GT(fill, 0.0f);
    EXPECT_LT(fill, 0.9f);

    seconds(1);
    ASSERT_NE(manager().getSceneByName("Heart"), nullptr);
    EXPECT_EQ(manager().getActiveScene().name(), "Heart");
    // Two separate switches are checked: the menu's canvas component is disabled and the topic
    // canvas object is deactivated.
    EXPECT_FALSE(menu->Menu->enabled());
    EXPECT_FALSE(shown("Canvas/TopicCanvas"));
    EXPECT_FALSE(shown("Canvas/TopicCanvas/LoadingText"));

    manager().unloadSceneAsync("Heart");
    seconds(0.1);
    EXPECT_TRUE(shown("Canvas/TopicCanvas/LoadingText")) << "shown for 0.2 s first";
    EXPECT_FALSE(menu->Menu->enabled());
    // 0.3 s after the unload was requested, so the 0.2 s of loading text are over.
    seconds(0.2);
    EXPECT_TRUE(menu->Menu->enabled());
    EXPECT_TRUE(shown("Canvas/TopicCanvas"));
    EXPECT_FALSE(shown("Canvas/TopicCanvas/LoadingText"));
    EXPECT_TRUE(shown("Canvas/TopicCanvas/retourBtn"));
    EXPECT_TRUE(musicPlaying());
    // A listener left behind would start this topic's load again at the next opening.
    EXPECT_EQ(menu->Swipe_Menu->BookOpened.listenerCount(), 0u);
    EXPECT_TRUE(menu->Swipe_Menu->centredCover()->activeSelf()) << "the carousel was reset";

    // A scene opened by someone else (the main panel) hides the menu the same
    // way, and its unload brings the menu back the same way.
    manager().loadSceneAsync("Eye", engine::LoadSceneMode::Additive);
    seconds(1);
    ASSERT_EQ(manager().getActiveScene().name(), "Eye");
    EXPECT_FALSE(menu->Menu->enabled());
    manager().unloadSceneAsync("Eye");
    seconds(0.4);
    EXPECT_TRUE(menu->Menu->enabled());
    EXPECT_TRUE(shown("Canvas/TopicCanvas"));
}

// Home from a lesson over the topic's scene: the menu comes back once, and
// the topic's scene goes, so no page is tracked under the menus.
TEST_F(NewMenuManagerTest, HomeTakesTheTopicSceneDownWithTheLesson) {
    auto biology = book("books/biology.asset");
    menu->ShowMyData(biology);
    seconds(1);
    // Called directly, without the tile's click. The 1.5 s that follow are shorter than the 3 s
    // opening, so the load does not wait for BookOpened here.
    menu->ClickTopic(biology->Topics.at(0).Scene);
    seconds(1.5);
    engine::Scene* topic = manager().getSceneByName("Heart");
    ASSERT_NE(topic, nullptr);
    manager().loadSceneAsync("Eye", engine::LoadSceneMode::Additive);
    seconds(1);
    ASSERT_EQ(manager().getActiveScene().name(), "Eye");
    // The test unloads just the lesson on top. That "Heart" disappears as well is the menu's
    // doing.
    manager().unloadSceneAsync(manager().getActiveScene());
    seconds(0.5);
    EXPECT_EQ(manager().getSceneByName("Heart"), nullptr);
    EXPECT_EQ(manager().getSceneByName("Eye"), nullptr);
    EXPECT_EQ(manager().sceneCount(), 1);
    EXPECT_TRUE(menu->Menu->enabled());
    EXPECT_TRUE(shown("Canvas/TopicCanvas"));
    // Catches a return that runs twice or unloads a scene already gone, even if the final state
    // looks right.
    EXPECT_EQ(host.engineErrors(), 0);
}

TEST_F(NewMenuManagerTest, ATopicWhoseSceneIsNotBuiltGivesTheMenuBack) {
    menu->ShowMyData(book("books/physics.asset"));
    seconds(1);
    // The third tile names a scene that is not in the build.
    menu->Swipe_Menu->scrollbar->getComponent<engine::Scrollbar>()->setValue(1.0f);
    // The bar was just set to 1, the snap point of the last of three tiles. The press has to last
    // one frame so that the carousel takes over that position; after the release it settles there.
    host.scriptedInput().mouseDown(0, 10.0f, 10.0f);
    frame();
    host.scriptedInput().mouseUp(0, 10.0f, 10.0f);
    seconds(1);
    ASSERT_TRUE(button(tile(2)).interactable());
    button(tile(2)).onClick.invoke();
    seconds(3.3);
    EXPECT_TRUE(log.contains("Missing")) << "the engine's refusal";
    EXPECT_FALSE(shown("Canvas/TopicCanvas/LoadingText"));
    EXPECT_TRUE(shown("Canvas/TopicCanvas/retourBtn"));
    EXPECT_TRUE(musicPlaying());
    // Opening the topic locked the carousel, so a refused load has to unlock it or no tile could
    // be chosen again.
    EXPECT_TRUE(menu->Swipe_Menu->gameObject().getComponent<engine::CanvasGroup>()->interactable());
}

TEST_F(NewMenuManagerTest, TileAnimationsStaggerTheirDurationsThroughDelay) {
    menu->ShowMyData(book("books/biology.asset"));
    seconds(1);
    // The carousel rescales its items and the layout places them every
    // frame; with both still the transitions alone move the tiles.
    menu->Swipe_Menu->setEnabled(false);
    menu->AdjustTopicToStartPoint();
    auto& layout = *menu->VerticalLayout->getComponent<engine::LayoutGroup>();
    EXPECT_TRUE(layout.enabled()) << "follows the menu's own enabled state";
    EXPECT_TRUE(menu->PagesScroll->enabled());
    // Both are switched off by hand so that their return further down can be credited to
    // AllowClick.
    layout.setEnabled(false);
    menu->PagesScroll->setEnabled(false);
    seconds(0.3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(tile(i).transform().localScale().x, 0.0f);
        EXPECT_FLOAT_EQ(tile(i).transform().localPosition().x, 540.0f);
    }

    // Durations 0.7, 0.8, 0.9, 1.0: all start together and arrive in turn.
    menu->ShowTopics();
    // Four tiles add 0.1 each to the starting 0.7. Repeated float additions are not exact, hence
    // the tolerance.
    EXPECT_NEAR(menu->delay, 1.1f, 1e-5);
    seconds(0.75);
    // At 0.75 s the 0.7 s transition of tile 0 has ended, while tile 3 with its 1.0 s is still on
    // the way.
    EXPECT_NEAR(tile(0).transform().localPosition().x, 347.1f, 1e-3);
    EXPECT_GT(std::abs(tile(3).transform().localPosition().x - 347.1f), 1.0f);
    // AllowClick waits the accumulated 1.1 s before the layout and scrolling come back.
    seconds(0.3);
    // 1.05 s after ShowTopics, just short of the 1.1 s wait; the next check comes at 1.15 s.
    EXPECT_FALSE(layout.enabled());
    seconds(0.1);
    EXPECT_TRUE(layout.enabled());
    EXPECT_TRUE(menu->PagesScroll->enabled());
    EXPECT_FLOAT_EQ(menu->delay, 0.7f);

    // Twice without AllowClick in between: the second wait is longer.
    menu->ShowTopics();
    menu->ShowTopics();
    // Eight steps of 0.1 on top of 0.7, since the second call continues from where the first left
    // the delay.
    EXPECT_NEAR(menu->delay, 1.5f, 1e-5);

    menu->ResetDelay();
    menu->ReturnFromARScene();
    EXPECT_FLOAT_EQ(menu->delay, 0.7f);
    seconds(1.2);
    EXPECT_NEAR(tile(3).transform().localScale().x, 0.9182875f, 1e-5);
}

TEST_F(NewMenuManagerTest, UnitTestListsThePictureOfEachTopic) {
    auto biology = book("books/biology.asset");
    menu->UnitTest(biology->Topics);
    const auto texts = log.texts();
    const auto first = std::find(texts.begin(), texts.end(), "topic_heart");
    ASSERT_NE(first, texts.end());
    // The offset of 3 reaches the fourth topic only if the pictures are logged one after another
    // with nothing in between.
    EXPECT_EQ(*(first + 3), "topic_cells");
}

}  // namespace
}  // namespace arbook
