/*
 * Builds a topic's list of tiles, opens the chosen lesson scene on top of the menu and brings the
 * menu back when that scene unloads. ShowMyData fills TopicList, ClickTopic slides the tiles out
 * and starts LoadScene, SceneHdri hides the menu, and OnSceneUnloaded leads through
 * ReturnToTopicMenu to TransitionLean, which grows the tiles again. The field delay is shared by
 * these animations: each loop over the tiles reads and changes it and it is later set back to 0.7,
 * so the order of calls decides the timings.
 */
#include "menus/MenuManager.hpp"

#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/required.hpp"
#include "platform/device/application.hpp"
#include "platform/device/screen.hpp"
#include "platform/render/sprite.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/scene/template_copy.hpp"
#include "platform/tween/ease.hpp"
#include "platform/tween/tween.hpp"
#include "platform/tween/ui_transition.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/layout_group.hpp"

namespace arbook {

using namespace engine;

namespace {
const Vector2 tileScale(0.9182875f, 1.0f);
constexpr const char* lessonTileName = "first";
}  // namespace

// Tiles left in the list from the scene are dropped, and scrolling stays off until ShowMyData
// turns it on.
void MenuManager::awake() {
    TopicList.clear();
    scroll->setEnabled(false);
}

void MenuManager::start() {
    if (Application* app = Application::current()) app->setTargetFrameRate(60);
    // Cancelled by the first topic scene that loads, and never started again.
    Tween::scale(*LoadingText, Vector3(1.5f, 1.5f, 0.0f), 0.5f).setEase(Ease::InOutCubic).setLoopPingPong();
}

void MenuManager::ShowMyData(Ref<TopicMenuData> topicMenuData) {
    TopicList.clear();
    scroll->setEnabled(true);

    Transform& layout = VerticalLayout->transform();
    // The loop relies on destroy leaving the child in place for now; if children went at once, the
    // rising index would skip every second one.
    for (int i = 0; i < layout.childCount(); ++i) {
        Object::destroy(&layout.getChild(i)->gameObject());
        // Set only when old tiles are found, so filling an empty layout starts from whatever delay
        // holds.
        delay = 0.3f;
    }

    GameObject* lastLessonTile = nullptr;
    for (const Topic& topic : topicMenuData->Topics) {
        GameObject& tile = instantiate(*TopicItem, Vector3::zero(), Quaternion::identity());
        Image& picture = requireComponent<Image>(tile);
        // Overwritten on each pass, so it ends up holding the last tile's picture.
        thumbnail = Ref<Image>(&picture);
        picture.setSprite(topic.TopicImage);
        tile.transform().setParent(&layout, false);
        Button& button = requireComponent<Button>(tile);
        // A topic without a scene name still gets a tile, but one that cannot be pressed and keeps
        // the template's name.
        if (topic.Scene.SceneName() != "") {
            Ref<MenuManager> self(this);
            // The scene is copied into the listener because topic is only a reference into the
            // data, while the click comes later.
            button.onClick.addListener([self, scene = topic.Scene] { self.checked().ClickTopic(scene); });
            // The name marks a lesson tile; TransitionLean and retour compare it to choose their
            // timings.
            tile.setName(lessonTileName);
            lastLessonTile = &tile;
        } else {
            button.setInteractable(false);
        }
        TopicList.emplace_back(&tile);
    }
    // The list opens with the last lesson; TopicList keeps topic order.
    if (lastLessonTile) lastLessonTile->transform().setAsFirstSibling();
    startCoroutine(TransitionLean());
}

void MenuManager::shrinkFrame(float backdropTime) {
    UITransitions::scale(TopicTitle->gameObject(), Vector2(0.0f, 0.0f), 0.3f, TransitionEase::Smooth);
    UITransitions::scale(*retourBtn, Vector2(0.0f, 0.0f), 0.3f, TransitionEase::Smooth);
    UITransitions::scale(glassPanel->gameObject(), Vector2(0.0f, 0.0f), backdropTime, TransitionEase::Smooth);
}

void MenuManager::ClickTopic(SceneField scenename) {
    shrinkFrame(0.5f);
    scroll->setEnabled(false);
    // A refused click leaves the frame shrunk and scrolling off until the
    // next TransitionLean and AllowClick.
    if (!idle()) return;
    setLayoutEnabled(false);
    // From a delay of 0.7, three tiles slide for 0.7, 0.75 and 0.8 s and leave delay at 0.85.
    // LoadScene waits that long, so the slides can finish before loading begins.
    for (const Ref<GameObject>& tile : TopicList) {
        UITransitions::moveLocalX(tile.checked(), 2.0f * Position, delay, TransitionEase::Smooth);
        delay += 0.05f;
    }
    // Its first step takes the wait from delay as it stands now.
    startCoroutine(LoadScene(scenename));
    delay = 0.7f;
    // Added for each accepted click, and removed by OnSceneUnloaded or by a failed load, so
    // listeners do not pile up.
    SceneManager::current().sceneUnloaded().add(this, &MenuManager::OnSceneUnloaded, "OnSceneUnloaded");
}

Routine MenuManager::LoadScene(SceneField scene) {
    co_await seconds(delay);
    LoadingText->setActive(true);
    // Additive loading keeps the menu's own scene, and with it this object, to hear of the unload
    // later.
    AsyncOperationPtr operation =
        SceneManager::current().loadSceneAsync(scene.SceneName(), LoadSceneMode::Additive);
    if (!operation) {
        // The engine has written why; the menu comes back as it was, the way
        // the carousel menu gives it back.
        LoadingText->setActive(false);
        // No topic scene will open, so its unload must not be waited for.
        SceneManager::current().sceneUnloaded().remove(this, &MenuManager::OnSceneUnloaded);
        // This comes before ShowTopics because TransitionLean puts delay back to 0.7, from which
        // ShowTopics then counts.
        ReturnFromARScene();
        ShowTopics();
        co_return;
    }
    operation->setAllowSceneActivation(false);
    // Added while activation is still held back, so it is in place before the scene can open.
    SceneManager::current().sceneLoaded().add(this, &MenuManager::SceneHdri, "SceneHdri");
    while (true) {
        if (operation->isDone()) {
            AdjustTopicToStartPoint();
            co_return;
        }
        // Polled once a frame; after activation is allowed, the loop runs on until isDone ends it.
        if (operation->progress() >= 0.9f) operation->setAllowSceneActivation(true);
        co_await nextFrame();
    }
}

void MenuManager::SceneHdri(Scene& scene, LoadSceneMode) {
    LoadingText->setActive(false);
    Menu->setEnabled(false);
    TopicCanvas->setActive(false);
    // The pulse goes with the indicator's other tweens.
    Tween::cancel(*LoadingText);
    SceneManager::current().setActiveScene(scene);
    // Serves one load only; the next LoadScene adds it again.
    SceneManager::current().sceneLoaded().remove(this, &MenuManager::SceneHdri);
    topicScene.opened(scene);
}

void MenuManager::AdjustTopicToStartPoint() {
    for (const Ref<GameObject>& tile : TopicList) {
        // TransitionLean grows the tiles from this zero scale when the menu returns.
        UITransitions::scale(tile.checked(), Vector2(0.0f, 0.0f), 0.1f, TransitionEase::Linear);
        UITransitions::moveLocalX(tile.checked(), 540.0f, 0.2f, TransitionEase::Smooth);
    }
    // Scrolling and layout follow this component's own enabled flag, so a disabled menu does not
    // switch them on.
    scroll->setEnabled(enabled());
    centreListVertically();
    setLayoutEnabled(enabled());
}

void MenuManager::OnSceneUnloaded(Scene& current) {
    // If the check fails the listener stays in place, ready for a later unload.
    if (!TopicSceneReturn::isHome(gameObject().scene())) return;
    if (Screen* screen = Screen::current()) screen->setOrientation(ScreenOrientation::Portrait);
    startCoroutine(ReturnToTopicMenu());
    SceneManager::current().sceneUnloaded().remove(this, &MenuManager::OnSceneUnloaded);
    topicScene.takeDown(current);
}

// The menu comes back under the loading indicator, which shows for 1 s; the tiles begin to grow
// 0.1 s after it goes.
Routine MenuManager::ReturnToTopicMenu() {
    Menu->setEnabled(true);
    TopicCanvas->setActive(true);
    LoadingText->setActive(true);
    co_await seconds(1.0f);
    LoadingText->setActive(false);
    co_await seconds(0.1f);
    ReturnFromARScene();
}

void MenuManager::ReturnFromARScene() {
    centreListVertically();
    startCoroutine(TransitionLean());
}

Routine MenuManager::TransitionLean() {
    UITransitions::scale(TopicTitle->gameObject(), Vector2(1.0f, 1.0f), 0.3f, TransitionEase::Back);
    UITransitions::scale(*retourBtn, Vector2(0.8051f, 0.8051f), 0.3f, TransitionEase::Back);
    UITransitions::scale(glassPanel->gameObject(), Vector2(1.0f, 1.0f), 0.5f, TransitionEase::Back);
    for (const Ref<GameObject>& tile : TopicList) {
        // Lesson tiles take a fixed 0.3 s, yet still push delay on. From 0.3, a lesson tile
        // followed by two plain ones gives 0.3, 0.37 and 0.44 s.
        const float time = tile->name() == lessonTileName ? 0.3f : delay;
        UITransitions::scale(tile.checked(), tileScale, time, TransitionEase::Smooth);
        delay += 0.07f;
    }
    // Reset before the wait, so a caller that carries on at once already finds 0.7.
    delay = 0.7f;
    co_await nextFrame();
}

void MenuManager::retour() {
    shrinkFrame(0.3f);
    scroll->setEnabled(false);
    if (!idle()) return;
    setLayoutEnabled(false);
    for (const Ref<GameObject>& tile : TopicList) {
        // From 0.7, a plain tile, a lesson tile and another plain one take 0.7, 0.5 and 0.55 s.
        const float time = tile->name() == lessonTileName ? 0.5f : delay;
        UITransitions::moveLocalX(tile.checked(), 2.0f * Position, time, TransitionEase::Smooth);
        // Set, not added: every tile after the first plain one takes 0.55 s.
        delay = 0.55f;
    }
    delay = 0.7f;
}

void MenuManager::ShowTopics() {
    // From 0.7, three tiles slide in for 0.7, 0.8 and 0.9 s and leave delay at 1.0, which is the
    // wait AllowClick then makes.
    for (const Ref<GameObject>& tile : TopicList) {
        UITransitions::moveLocalX(tile.checked(), 173.55f, delay, TransitionEase::Smooth);
        delay += 0.1f;
    }
    startCoroutine(AllowClick());
}

Routine MenuManager::AllowClick() {
    co_await seconds(delay);
    // The layout group stays off until the slides are over, since it places the tiles itself and
    // would work against them.
    setLayoutEnabled(true);
    scroll->setEnabled(true);
    delay = 0.7f;
}

void MenuManager::ResetDelay() { delay = 0.7f; }

void MenuManager::UnitTest(std::vector<Topic> topics) {
    for (const Topic& topic : topics) Log::info(topic.TopicImage.checked().name());
}

void MenuManager::ExitApplication() {
    if (Application* app = Application::current()) app->requestQuit();
}

void MenuManager::setLayoutEnabled(bool on) { requireComponent<LayoutGroup>(*VerticalLayout).setEnabled(on); }

// Sets the list's world y and z to 0 and keeps its x, which also undoes any scrolling up or down.
void MenuManager::centreListVertically() {
    Transform& list = VerticalLayout->transform();
    list.setPosition(Vector3(list.position().x, 0.0f, 0.0f));
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::MenuManager) {
    using arbook::MenuManager;
    using arbook::engine::MemberFlag;
    // ShowMyData fills thumbnail and TopicList at run time, and both are registered as hidden in
    // the editor.
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("Position", &MenuManager::Position)
        .field("TopicItem", &MenuManager::TopicItem)
        .field("thumbnail", &MenuManager::thumbnail,
               MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .field("TopicTitle", &MenuManager::TopicTitle)
        .field("retourBtn", &MenuManager::retourBtn)
        .field("glassPanel", &MenuManager::glassPanel)
        .field("LoadingText", &MenuManager::LoadingText)
        .field("VerticalLayout", &MenuManager::VerticalLayout)
        .field("scroll", &MenuManager::scroll)
        .field("TopicList", &MenuManager::TopicList,
               MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .field("delay", &MenuManager::delay)
        .field("Menu", &MenuManager::Menu)
        .field("TopicCanvas", &MenuManager::TopicCanvas)
        .method("ShowMyData", &MenuManager::ShowMyData)
        .method("ClickTopic", &MenuManager::ClickTopic)
        .method("LoadScene", &MenuManager::LoadScene)
        .method("ReturnToTopicMenu", &MenuManager::ReturnToTopicMenu)
        .method("ReturnFromARScene", &MenuManager::ReturnFromARScene)
        .method("TransitionLean", &MenuManager::TransitionLean)
        .method("retour", &MenuManager::retour)
        .method("AdjustTopicToStartPoint", &MenuManager::AdjustTopicToStartPoint)
        .method("ShowTopics", &MenuManager::ShowTopics)
        .method("AllowClick", &MenuManager::AllowClick)
        .method("ResetDelay", &MenuManager::ResetDelay)
        .method("UnitTest", &MenuManager::UnitTest)
        .method("ExitApplication", &MenuManager::ExitApplication);
}
