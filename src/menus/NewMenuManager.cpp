/*
 * Fills the topic carousel from a book, opens the chosen topic's scene beside the menu scene and
 * brings the menu back when that scene unloads. A tile click starts the carousel's cover
 * animation; its BookOpened event then calls ClickTopic, which runs LoadScene. SceneHdri hides the
 * menu once the scene has loaded, and OnSceneUnloaded starts the routine that shows it again.
 * ClickTopic and SceneHdri share returnArmed, so whichever comes first subscribes the unload
 * handler and the other leaves it alone. The tile animations share delay as a running duration.
 */
#include "menus/NewMenuManager.hpp"

#include <functional>
#include <memory>

#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/required.hpp"
#include "platform/device/application.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/render/sprite.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/scene/template_copy.hpp"
#include "platform/tween/tween.hpp"
#include "platform/tween/ui_transition.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/text.hpp"

namespace arbook {

using namespace engine;

void NewMenuManager::awake() {
    TopicList.clear();
    // Scrolling starts off; ShowMyData turns it on when it has a book to list.
    PagesScroll->setEnabled(false);
}

void NewMenuManager::start() {
    if (Application* app = Application::current()) app->setTargetFrameRate(60);
    // Never withdrawn: every scene that finishes loading from now on hides the menu.
    SceneManager::current().sceneLoaded().add(this, &NewMenuManager::SceneHdri, "SceneHdri");
}

void NewMenuManager::ShowMyData(Ref<TopicMenuData> topicMenuData) {
    TopicList.clear();
    PagesScroll->setEnabled(true);
    book = topicMenuData;
    TopicTitle->setText(topicMenuData->TopicTitle);

    // Destruction waits for the end of the frame: the old tiles stay children
    // (and are counted by measureItems) for the rest of this call.
    Transform& layout = VerticalLayout->transform();
    for (int i = 0; i < layout.childCount(); ++i) {
        Object::destroy(&layout.getChild(i)->gameObject());
        // Replacing old tiles shortens the next tile animation: three tiles then take about 0.3,
        // 0.4 and 0.5 seconds. The value stays until TransitionLean, AllowClick or ResetDelay puts
        // 0.7 back. An empty layout leaves delay as it was.
        delay = 0.3f;
    }

    for (const Topic& topic : topicMenuData->Topics) {
        GameObject& tile = instantiate(*TopicItem, Vector3::zero(), Quaternion::identity());
        Image& picture = requireComponent<Image>(requireChild(tile, 0));
        thumbnail = Ref<Image>(&picture);
        picture.setSprite(topic.TopicImage);
        tile.transform().setParent(&VerticalLayout->transform(), false);
        // Must follow setParent, because measureItems counts the children of the parent. With
        // three old tiles still waiting for destruction, the second new tile gives a count of 5
        // and a spacing of 0.25; the carousel's update measures again once the count drops.
        requireComponent<swipe_menu>(tile.transform().parent()->gameObject()).measureItems();
        if (topic.Scene.SceneName() != "") addTileAction(tile, topic);
        TopicList.emplace_back(&tile);
    }
}

// Splits the click in two: the button listener starts the cover animation at once, and the topic
// opens only when the carousel reports BookOpened. The scene is captured by value, so the listener
// does not depend on the topic reference after this call.
void NewMenuManager::addTileAction(GameObject& tile, const Topic& topic) {
    Ref<NewMenuManager> self(this);
    Ref<GameObject> tileRef(&tile);
    // The open-topic listener: made once per tile, added again on each click.
    auto openTopic = std::make_shared<const std::function<void()>>(
        [self, scene = topic.Scene] { self.checked().ClickTopic(scene); });
    requireComponent<Button>(tile).onClick.addListener([self, tileRef, openTopic] {
        NewMenuManager& menu = self.checked();
        menu.Swipe_Menu->ClickBook();
        menu.clicksound->play();
        menu.retourBtn->setActive(false);
        GameObject& carousel = tileRef.checked().transform().parent()->gameObject();
        // Added on each click because the return path clears BookOpened. ClickBook has already
        // run, but it raises the event only from a later tween completion, so this listener is in
        // place in time.
        requireComponent<swipe_menu>(carousel).BookOpened.addListener([openTopic] { (*openTopic)(); });
    });
}

void NewMenuManager::ClickTopic(SceneField scenename) {
    // Cleared before the routine starts, since LoadScene may set it before startCoroutine returns
    // and the check below must see this click's result.
    loadRefused = false;
    startCoroutine(LoadScene(scenename));
    // The routine's first step has run: a refused scene never unloads, and
    // the menu is already back.
    if (loadRefused || returnArmed) return;
    // Set together with the subscription, so that SceneHdri does not add the same handler again
    // when this scene finishes loading.
    returnArmed = true;
    SceneManager::current().sceneUnloaded().add(this, &NewMenuManager::OnSceneUnloaded, "OnSceneUnloaded");
}

// Loads the scene with activation held back while the progress bar fills, then lets it activate
// and ends. Hiding the menu is left to SceneHdri, which runs when the scene has loaded.
Routine NewMenuManager::LoadScene(SceneField scene) {
    LoadingText->setActive(true);
    backgroundMusic->stop();
    // Left as it is afterwards.
    if (Application* app = Application::current())
        app->setBackgroundLoadingPriority(ThreadPriority::BelowNormal);
    AsyncOperationPtr operation =
        SceneManager::current().loadSceneAsync(scene.SceneName(), LoadSceneMode::Additive);
    if (!operation) {
        // The engine has written why; give the learner the menu back.
        loadRefused = true;
        // Called before the first co_await, so the menu is restored by the time ClickTopic tests
        // loadRefused.
        restoreMenu();
        co_return;
    }
    operation->setAllowSceneActivation(false);
    while (true) {
        Image& bar = requireComponent<Image>(requireChild(*LoadingText, 1));
        // Progress below 0.9 is shown as it is, so 0.45 fills 0.45 of the bar. From 0.9 on the
        // load counts as ready: the bar jumps to full and activation is allowed.
        if (operation->progress() < 0.9f) {
            bar.setFillAmount(operation->progress());
            co_await nextFrame();
        } else {
            bar.setFillAmount(1.0f);
            operation->setAllowSceneActivation(true);
            co_return;
        }
    }
}

void NewMenuManager::SceneHdri(Scene& scene, LoadSceneMode) {
    LoadingText->setActive(false);
    Menu->setEnabled(false);
    // Read before the canvas is hidden on the next line; afterwards the answer would be false
    // every time.
    const bool wasShown = TopicCanvas->activeSelf();
    TopicCanvas->setActive(false);
    Tween::cancel(*LoadingText);
    SceneManager::current().setActiveScene(scene);
    // Recorded only while topicScene has no scene open. A second scene would find the canvas
    // already hidden by the first and store false, and the topic menu would then stay hidden on
    // return. The test must come before opened() below.
    if (!topicScene.isOpen()) topicCanvasShown = wasShown;
    // Whoever opened the scene (a tile, the main panel), the menu that hid
    // itself must come back when the learner goes home.
    topicScene.opened(scene);
    if (returnArmed) return;
    returnArmed = true;
    SceneManager::current().sceneUnloaded().add(this, &NewMenuManager::OnSceneUnloaded, "OnSceneUnloaded");
}

void NewMenuManager::OnSceneUnloaded(Scene& current) {
    // Leaving here keeps the handler subscribed and returnArmed set, so a later unload can still
    // bring the menu back.
    if (!TopicSceneReturn::isHome(gameObject().scene())) return;
    // The routine's first step only shows LoadingText and then waits 0.2 seconds, so takeDown
    // below runs before the menu canvas is enabled.
    startCoroutine(ReturnToTopicMenu());
    // Once per ClickTopic.
    returnArmed = false;
    SceneManager::current().sceneUnloaded().remove(this, &NewMenuManager::OnSceneUnloaded);
    topicScene.takeDown(current);
}

// Builds a new vector on each call, and gives an empty one before ShowMyData has set a book.
std::vector<Topic> NewMenuManager::topics() const { return book ? book->Topics : std::vector<Topic>{}; }

Routine NewMenuManager::ReturnToTopicMenu() {
    LoadingText->setActive(true);
    co_await seconds(0.2f);
    Menu->setEnabled(true);
    // A scene opened from the main panel returns to the main panel.
    TopicCanvas->setActive(topicCanvasShown);
    // Back to the default once used; SceneHdri records a new value for the next scene that hides
    // the menu.
    topicCanvasShown = true;
    LoadingText->setActive(false);
    retourBtn->setActive(true);
    Swipe_Menu->resetUI();
    // Drops the listener added by the last click. Left in place, it would open the previous topic
    // as well when the next cover finishes opening.
    Swipe_Menu->BookOpened.removeAllListeners();
    backgroundMusic->play();
    co_await seconds(0.1f);
}

// Used when a load is refused. SceneHdri has not run for that scene, so there is no recorded
// canvas state to consult and the topic canvas is simply shown.
void NewMenuManager::restoreMenu() {
    LoadingText->setActive(false);
    Menu->setEnabled(true);
    TopicCanvas->setActive(true);
    retourBtn->setActive(true);
    Swipe_Menu->resetUI();
    Swipe_Menu->BookOpened.removeAllListeners();
    backgroundMusic->play();
}

void NewMenuManager::ReturnFromARScene() { startCoroutine(TransitionLean()); }

Routine NewMenuManager::TransitionLean() {
    UITransitions::scale(TopicTitle->gameObject(), Vector2(1.0f, 1.0f), 0.3f, TransitionEase::Back);
    UITransitions::scale(*retourBtn, Vector2(1.0f, 1.0f), 0.3f, TransitionEase::Back);
    for (const Ref<GameObject>& tile : TopicList) {
        // Here delay is the duration, not a wait: starting from 0.7, three tiles take about 0.7,
        // 0.8 and 0.9 seconds. It is put back to 0.7 after the loop, before the routine first
        // yields.
        UITransitions::scale(tile.checked(), Vector2(0.9182875f, 1.0f), delay, TransitionEase::Smooth);
        delay += 0.1f;
    }
    delay = 0.7f;
    co_await nextFrame();
}

// Shrinks the tiles to nothing while they slide to x 540. ShowTopics only moves them back;
// TransitionLean is what restores their scale.
void NewMenuManager::AdjustTopicToStartPoint() {
    for (const Ref<GameObject>& tile : TopicList) {
        UITransitions::scale(tile.checked(), Vector2(0.0f, 0.0f), 0.1f, TransitionEase::Linear);
        UITransitions::moveLocalX(tile.checked(), 540.0f, 0.2f, TransitionEase::Smooth);
    }
    PagesScroll->setEnabled(enabled());
    setLayoutEnabled(enabled());
}

void NewMenuManager::ShowTopics() {
    // The duration grows per tile: all start together and arrive in turn.
    for (const Ref<GameObject>& tile : TopicList) {
        UITransitions::moveLocalX(tile.checked(), 347.1f, delay, TransitionEase::Smooth);
        delay += 0.1f;
    }
    // Started after the loop because AllowClick waits for the grown delay. Three tiles starting
    // from 0.7 leave it at about 1.0, roughly 0.1 seconds after the last tile arrives. A second
    // ShowTopics before that wait ends would continue from the grown value.
    startCoroutine(AllowClick());
}

// Turns layout and scrolling on only after the wait, so that neither is switched on here while
// tiles are still sliding.
Routine NewMenuManager::AllowClick() {
    co_await seconds(delay);
    setLayoutEnabled(true);
    PagesScroll->setEnabled(true);
    delay = 0.7f;
}

void NewMenuManager::setLayoutEnabled(bool on) {
    requireComponent<LayoutGroup>(*VerticalLayout).setEnabled(on);
}

void NewMenuManager::ResetDelay() { delay = 0.7f; }

// Logs the picture name of each topic passed in; the carousel and the current book are not
// touched.
void NewMenuManager::UnitTest(std::vector<Topic> topicsToList) {
    for (const Topic& topic : topicsToList) Log::info(topic.TopicImage.checked().name());
}

void NewMenuManager::ExitApp() {
    if (Application* app = Application::current()) app->requestQuit();
}

}  // namespace arbook

// Members are registered under the given strings, so renaming a C++ member does not by itself
// change its registered name. The return bookkeeping (returnArmed, topicCanvasShown, loadRefused,
// topicScene) is left out.
ARBOOK_REGISTER(arbook::NewMenuManager) {
    using arbook::NewMenuManager;
    using arbook::engine::MemberFlag;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("TopicItem", &NewMenuManager::TopicItem)
        .field("thumbnail", &NewMenuManager::thumbnail,
               MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .field("TopicTitle", &NewMenuManager::TopicTitle)
        .field("retourBtn", &NewMenuManager::retourBtn)
        .field("LoadingText", &NewMenuManager::LoadingText)
        .field("VerticalLayout", &NewMenuManager::VerticalLayout)
        .field("PagesScroll", &NewMenuManager::PagesScroll)
        .field("TopicList", &NewMenuManager::TopicList,
               MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .property("topics", &NewMenuManager::topics,
                  MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .field("delay", &NewMenuManager::delay)
        .field("Menu", &NewMenuManager::Menu)
        .field("TopicCanvas", &NewMenuManager::TopicCanvas)
        .field("Swipe_Menu", &NewMenuManager::Swipe_Menu)
        .field("Swipe_Menu_books", &NewMenuManager::Swipe_Menu_books)
        .field("clicksound", &NewMenuManager::clicksound)
        .field("backgroundMusic", &NewMenuManager::backgroundMusic)
        .method("ShowMyData", &NewMenuManager::ShowMyData)
        .method("ClickTopic", &NewMenuManager::ClickTopic)
        .method("LoadScene", &NewMenuManager::LoadScene)
        .method("ReturnToTopicMenu", &NewMenuManager::ReturnToTopicMenu)
        .method("ReturnFromARScene", &NewMenuManager::ReturnFromARScene)
        .method("TransitionLean", &NewMenuManager::TransitionLean)
        .method("AdjustTopicToStartPoint", &NewMenuManager::AdjustTopicToStartPoint)
        .method("ShowTopics", &NewMenuManager::ShowTopics)
        .method("AllowClick", &NewMenuManager::AllowClick)
        .method("ResetDelay", &NewMenuManager::ResetDelay)
        .method("UnitTest", &NewMenuManager::UnitTest)
        .method("ExitApp", &NewMenuManager::ExitApp);
}
