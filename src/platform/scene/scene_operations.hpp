/*
 * Declares operations that hold what they need between frames and do one step per advance, which
 * returns true once the work is done.
 */
#pragma once
// The asynchronous operations behind scene loads and unloads.
#include <memory>

#include "platform/core/async_operation.hpp"
#include "platform/scene/scene_manager.hpp"

namespace arbook::engine {

class SceneLoadOperation final : public AsyncOperation {
public:
    SceneLoadOperation(SceneManager& manager, BuildEntry entry, int buildIndex, LoadSceneMode mode,
                       std::unique_ptr<PreparedScene> prepared);
    bool advance() override;

private:
    SceneManager& manager_;
    // A copy, independent of later changes to the build list.
    BuildEntry entry_;
    int buildIndex_;
    LoadSceneMode mode_;
    // Set until activation and released right after it.
    std::unique_ptr<PreparedScene> prepared_;
    // Load frames used up so far; stops at the entry's loadFrames.
    int advanced_ = 0;
};

class SceneUnloadOperation final : public AsyncOperation {
public:
    SceneUnloadOperation(SceneManager& manager, Scene& scene, int frames = 0);
    bool advance() override;

private:
    SceneManager& manager_;
    // A handle, because the scene can be closed by a single load while this operation still waits.
    ObjectHandle scene_;
    int frames_;
    int advanced_ = 0;
};

// Unloading unused assets and similar one-step jobs run at the async step.
class CallbackOperation final : public AsyncOperation {
public:
    explicit CallbackOperation(std::function<void()> work) : work_(std::move(work)) {}
    bool advance() override {
        if (work_) work_();
        finish();
        return true;
    }

private:
    std::function<void()> work_;
};

}  // namespace arbook::engine
