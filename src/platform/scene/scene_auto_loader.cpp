/*
 * On start, asks the current scene manager to load the scene its reflected field names, or logs an
 * error with the object's path and loads nothing when that field is empty.
 */
#include "platform/scene/scene_auto_loader.hpp"

#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/scene/scene_manager.hpp"

namespace arbook::engine {

void SceneAutoLoader::start() {
    if (sceneName.empty()) {
        Log::error("SceneAutoLoader on \"" + objectPath() + "\" has no sceneName to load");
        return;
    }
    SceneManager::current().loadSceneAsync(sceneName);
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::SceneAutoLoader) {
    t.component().base<arbook::engine::Behaviour>().field("sceneName",
                                                          &arbook::engine::SceneAutoLoader::sceneName);
}
