/*
 * Counts frames for a scene load or unload, one per advance, then hands the real work to the
 * SceneManager and finishes.
 */
#include "platform/scene/scene_operations.hpp"
#include "platform/core/scene.hpp"

namespace arbook::engine {

SceneLoadOperation::SceneLoadOperation(SceneManager& manager, BuildEntry entry, int buildIndex,
                                       LoadSceneMode mode, std::unique_ptr<PreparedScene> prepared)
    : manager_(manager),
      entry_(std::move(entry)),
      buildIndex_(buildIndex),
      mode_(mode),
      prepared_(std::move(prepared)) {}

namespace {
// 0.9 * done / total, exactly 0.9 at the last step: the float product can land
// a hair below it, and routines wait for progress >= 0.9.
float stepProgress(int done, int total) {
    // With four frames, the first step gives 0.9 * 1 / 4 = 0.225.
    return done >= total ? 0.9f : 0.9f * static_cast<float>(done) / static_cast<float>(total);
}
}  // namespace

// With loadFrames 2, calls one and two report 0.45 and 0.9, and call three activates if allowed.
bool SceneLoadOperation::advance() {
    const int frames = entry_.loadFrames < 0 ? 0 : entry_.loadFrames;
    if (advanced_ < frames) {
        ++advanced_;
        setProgress(stepProgress(advanced_, frames));
        return false;
    }
    // Returning false keeps the operation waiting, and the flag is asked again on the next
    // advance.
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
    // The object is gone if a single load closed the scene meanwhile; the remaining frames are
    // skipped and finishUnload is not called again.
    if (advanced_ < frames_ && scene_->object) {
        ++advanced_;
        setProgress(stepProgress(advanced_, frames_));
        return false;
    }
    if (scene_->object) manager_.finishUnload(static_cast<Scene&>(*scene_->object));
    finish();
    return true;
}

}  // namespace arbook::engine
