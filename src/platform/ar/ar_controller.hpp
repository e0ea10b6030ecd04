#pragma once
// The AR session of the world. It starts once, at the AR camera's start
// (ar_camera.hpp): in step 2 of the first frame after the camera's scene was
// made, so callbacks registered while the scene is made (in awake) always
// run after it started, never before. Started callbacks run then, in the
// order they were registered, each behind the call boundary
// ("ARController.OnARStarted" in the error line); a callback registered
// once the session has started runs at once, inside the registering call.
// The session stays started for the world's life.
#include <functional>
#include <vector>

#include "platform/ar/fwd.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

class ARController final : public WorldService {
public:
    // The current world's controller, made on first use.
    static ARController& current();

    void registerARStartedCallback(std::function<void()> callback);
    bool hasStarted() const { return started_; }
    // Starts the session and runs the waiting callbacks; later calls do nothing.
    void start();

private:
    bool started_ = false;
    std::vector<std::function<void()>> waiting_;
};

}  // namespace arbook::engine
