#include "shell/Beta_SceneManger.hpp"

#include "platform/core/reflection.hpp"
#include "platform/scene/scene_manager.hpp"

namespace arbook {

using namespace engine;

void Beta_SceneManger::LoadScene(std::string ArScene) {
    // Fire and forget: the operation is neither kept nor waited for.
    SceneManager::current().loadSceneAsync(ArScene, LoadSceneMode::Additive);
    // Never withdrawn, and bound to the scene manager alone, so it still
    // works once this component has gone with its scene.
    SceneManager::current().sceneLoaded().add(
        HandlerKey::of(this, &Beta_SceneManger::SceneHdri),
        [](Scene& scene, LoadSceneMode) { SceneManager::current().setActiveScene(scene); },
        labelFor(this, "SceneHdri"));
}

void Beta_SceneManger::SceneHdri(Scene& scene, LoadSceneMode) {
    SceneManager::current().setActiveScene(scene);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::Beta_SceneManger) {
    using arbook::Beta_SceneManger;
    t.component().base<arbook::engine::Behaviour>().method("LoadScene", &Beta_SceneManger::LoadScene);
}
