#pragma once
// Engine operations that finish over several frames (scene loads and unloads).
// The world advances them at the end of each frame; routines can wait on them.
#include <memory>

#include "platform/core/notification.hpp"

namespace arbook::engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;

    // 0 → 0.9 while working, held at 0.9 while activation is not allowed, 1 when done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void setAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    int priority() const { return priority_; }
    void setPriority(int priority) { priority_ = priority; }

    // Raised once, as the operation becomes done.
    Notification<AsyncOperation&>& completed() { return completed_; }

    // Called by the world once per frame at the async step until it returns
    // true (done).
    virtual bool advance() = 0;

protected:
    void setProgress(float p) { progress_ = p; }
    // Marks done and raises completion.
    void finish();

private:
    float progress_ = 0.0f;
    bool done_ = false;
    bool allowActivation_ = true;
    int priority_ = 0;
    Notification<AsyncOperation&> completed_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace arbook::engine
