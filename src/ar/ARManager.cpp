#include "ar/ARManager.hpp"

#include "platform/ar/image_target.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/scene.hpp"
#include "platform/scene/scene_manager.hpp"

namespace arbook {

using namespace engine;

bool ARManager::appIsPaused = false;
bool ARManager::loaded = false;
bool ARManager::working = false;
bool ARManager::lostQueued = false;

ARManager::Flags ARManager::flags() { return {appIsPaused, loaded, working, lostQueued}; }

void ARManager::resetFlags() { appIsPaused = loaded = working = lostQueued = false; }

void ARManager::onApplicationPause(bool pauseState) { appIsPaused = pauseState; }

// The page targets go when their topic's scene is taken down (home leads back
// to the menus): no loss will ever be reported for the lesson they loaded, and
// a load they started has lost its routine. Left set, the flags would refuse
// every page of every topic opened later.
void ARManager::onDestroy() {
    DefaultTrackableEventHandler::onDestroy();
    loaded = working = lostQueued = false;
}

std::string ARManager::targetName() const { return mTrackableBehaviour->trackableName(); }

void ARManager::OnTrackingFound() {
    DefaultTrackableEventHandler::OnTrackingFound();
    // Not remembered: nothing retries a refused report later.
    if (appIsPaused || working || loaded || lostQueued) return;
    loaded = true;
    working = true;
    startCoroutine(LoadLevel(targetName()));
}

Routine ARManager::LoadLevel(std::string levelName) {
    // Beside the open scenes: the AR scene, its targets and this routine stay
    // while the lesson loads, and the loss handler can find the lesson later.
    AsyncOperationPtr operation = SceneManager::current().loadSceneAsync(levelName, LoadSceneMode::Additive);
    if (operation) co_await until(operation);
    // The outcome is not looked at; loaded stays until the next clean-up.
    working = false;
}

void ARManager::OnTrackingLost() {
    if (working) {
        lostQueued = true;
        return;
    }
    working = true;
    lostQueued = false;
    DefaultTrackableEventHandler::OnTrackingLost();
    DestroyLevelData(targetName());
    SceneManager::current().collectGarbage();
    loaded = false;
    working = false;
}

void ARManager::DestroyLevelData(const std::string& objectName) {
    SceneManager& scenes = SceneManager::current();
    if (GameObject* root = GameObject::find(objectName)) {
        Scene* lesson = root->scene();
        Object::destroy(root);
        // The page's own scene stays the active one: the learner is still in
        // the camera view, and the menus know that no unload is a way home.
        if (lesson && &scenes.getActiveScene() == lesson && gameObject().scene())
            scenes.setActiveScene(*gameObject().scene());
        // The lesson's scene goes with its root: left loaded, every loss would
        // leave one more empty scene behind. Only a scene named after the page
        // is the lesson's, so a root met elsewhere takes nothing else along.
        if (lesson && lesson->name() == objectName && lesson->isLoaded() && lesson != gameObject().scene() &&
            !scenes.isUnloading(*lesson) && scenes.sceneCount() > 1)
            scenes.unloadSceneAsync(*lesson);
    }
    scenes.unloadUnusedAssets();
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::ARManager) {
    using arbook::ARManager;
    t.component().base<arbook::engine::DefaultTrackableEventHandler>().method(
        "LoadLevel", &ARManager::LoadLevel, arbook::engine::MemberFlag::Reachable);
}
