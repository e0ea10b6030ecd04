/*
 * Remembers one scene opened over a menu and starts its unload when asked.
 */
#include "menus/topic_scene_return.hpp"

#include "platform/scene/scene_manager.hpp"

namespace arbook {

using namespace engine;

void TopicSceneReturn::opened(Scene& scene) {
    // A remembered scene that is still loaded is kept.
    if (!topicScene_ || !topicScene_->isLoaded()) topicScene_ = &scene;
}

bool TopicSceneReturn::isHome(const Scene* menuScene) {
    return menuScene && &SceneManager::current().getActiveScene() == menuScene;
}

void TopicSceneReturn::takeDown(const Scene& unloaded) {
    Scene* topic = topicScene_.get();
    topicScene_.reset();
    SceneManager& scenes = SceneManager::current();
    // Skips a scene that is gone or already unloading.
    if (topic && topic != &unloaded && topic->isLoaded() && !scenes.isUnloading(*topic))
        scenes.unloadSceneAsync(*topic);
}

}  // namespace arbook
