/*
 * Wires the menu's buttons once at start, then answers clicks by flipping object and component
 * states. Loading takes two calls: SetScene stores a build index and OpenScene starts the
 * coroutine that reads it, so the index must be stored first. The coroutine requests the scene,
 * registers a listener that makes a loaded scene active, and then drives the progress bar frame by
 * frame until the panels can be hidden.
 */
#include "shell/Tembor_SceneManager.hpp"

#include "platform/core/reflection.hpp"
#include "platform/core/required.hpp"
#include "platform/device/application.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

namespace arbook {

using namespace engine;

void Tembor_SceneManager::start() {
    // The toggle needs at least one child, since the first one is cached here and OnToggleMusic
    // uses it without a check.
    toggleMusicChild = Ref<GameObject>(&requireChild(toggleMusic->gameObject(), 0));
    if (Application* app = Application::current()) app->setTargetFrameRate(60);
    Ref<Tembor_SceneManager> self(this);
    discover->onClick.addListener([self] { self.checked().mainMenu->setActive(false); });
    toggleMusic->onClick.addListener(this, &Tembor_SceneManager::OnToggleMusic, "OnToggleMusic");
    returnButton->onClick.addListener(this, &Tembor_SceneManager::OnClickReturn, "OnClickReturn");
}

void Tembor_SceneManager::OnClickReturn() { mainMenu->setActive(true); }

void Tembor_SceneManager::OnToggleMusic() {
    backgroundMusic->mute = !backgroundMusic->mute.value();
    // With the image enabled and the child inactive, one click leaves the image disabled and the
    // child active; a second click restores both.
    Image& look = requireComponent<Image>(toggleMusic->gameObject());
    look.setEnabled(!look.enabled());
    toggleMusicChild->setActive(!toggleMusicChild->activeSelf());
}

void Tembor_SceneManager::SetScene(int id) { _sceneid = id; }

void Tembor_SceneManager::OpenScene() { startCoroutine(LoadScene()); }

Routine Tembor_SceneManager::LoadScene() {
    AsyncOperationPtr operation = SceneManager::current().loadSceneAsync(_sceneid, LoadSceneMode::Additive);
    // The engine has written why; no bar is shown for a scene that never comes.
    if (!operation) co_return;
    // Subscribed before any frame passes: a scene that activates within the
    // frame of the request is not missed, and a refused request subscribes
    // nothing. Never withdrawn, and bound to the scene manager alone, so it
    // still works once this component has gone with its scene.
    SceneManager::current().sceneLoaded().add(
        HandlerKey::of(this, &Tembor_SceneManager::SetActiveScene),
        [](Scene& scene, LoadSceneMode) { SceneManager::current().setActiveScene(scene); },
        labelFor(this, "SetActiveScene"));
    progressBarHolder->setActive(true);
    // Progress of 0.9 counts as loaded. A progress of 0.45 fills half the bar, and the division
    // spreads the range below 0.9 over its whole length.
    while (operation->progress() < 0.9f) {
        progressBar->setFillAmount(operation->progress() / 0.9f);
        co_await nextFrame();
    }
    // The loop leaves without drawing its last value, so the bar is filled here; this also covers
    // a load already at 0.9 on the first test.
    progressBar->setFillAmount(1.0f);
    progressBarHolder->setActive(false);
    infoPanel->setActive(false);
}

// The sceneLoaded listener runs its own lambda; this method supplies the key under which that
// lambda is registered.
void Tembor_SceneManager::SetActiveScene(Scene& scene, LoadSceneMode) {
    SceneManager::current().setActiveScene(scene);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::Tembor_SceneManager) {
    using arbook::Tembor_SceneManager;
    using arbook::engine::MemberFlag;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("discover", &Tembor_SceneManager::discover)
        .field("mainMenu", &Tembor_SceneManager::mainMenu)
        .field("infoPanel", &Tembor_SceneManager::infoPanel)
        .field("backgroundMusic", &Tembor_SceneManager::backgroundMusic)
        .field("toggleMusic", &Tembor_SceneManager::toggleMusic)
        .field("returnButton", &Tembor_SceneManager::returnButton)
        .field("progressBarHolder", &Tembor_SceneManager::progressBarHolder)
        .field("progressBar", &Tembor_SceneManager::progressBar)
        .field("_sceneid", &Tembor_SceneManager::_sceneid,
               MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .field("toggleMusicChild", &Tembor_SceneManager::toggleMusicChild,
               MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .method("OnClickReturn", &Tembor_SceneManager::OnClickReturn)
        .method("OnToggleMusic", &Tembor_SceneManager::OnToggleMusic)
        .method("SetScene", &Tembor_SceneManager::SetScene)
        .method("OpenScene", &Tembor_SceneManager::OpenScene)
        .method("LoadScene", &Tembor_SceneManager::LoadScene);
}
