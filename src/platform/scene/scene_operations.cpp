#include "platform/scene/scene_operations.hpp"

namespace arbook::engine {

SceneLoadOperation::SceneLoadOperation(SceneManager& manager, BuildEntry entry, int buildIndex,
                                       LoadSceneMode mode, std::unique_ptr<PreparedScene> prepared)
    : manager_(manager),
      entry_(std::move(entry)),
      buildIndex_(buildIndex),
      mode_(mode),
      prepared_(std::move(prepared)) {}

bool SceneLoadOperation::advance() {
    const int frames = entry_.loadFrames < 0 ? 0 : entry_.loadFrames;
    if (advanced_ < frames) {
        ++advanced_;
        setProgress(0.9f * static_cast<float>(advanced_) / static_cast<float>(frames));
        return false;
    }
    if (!allowSceneActivation()) {
        setProgress(0.9f);
        return false;
    }
    manager_.activate(entry_, buildIndex_, *prepared_, mode_);
    prepared_.reset();
    finish();
    return true;
}

SceneUnloadOperation::SceneUnloadOperation(SceneManager& manager, Scene& scene, int frames)
    : manager_(manager), scene_(scene.handle()), frames_(frames) {}

bool SceneUnloadOperation::advance() {
    if (advanced_ < frames_ && scene_->object) {
        ++advanced_;
        setProgress(0.9f * static_cast<float>(advanced_) / static_cast<float>(frames_));
        return false;
    }
    if (scene_->object) manager_.finishUnload(static_cast<Scene&>(*scene_->object));
    finish();
    return true;
}

}  // namespace arbook::engine
