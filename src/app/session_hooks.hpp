#pragma once
// The places where modules that know more than the runner plug into session
// scripts. The runner itself cannot tell where a UI element sits on screen or
// drive an image tracker; the UI and AR modules can, and each installs its
// hook into the engine host (EngineHost::hooks()) when it is part of the build.
// Until then the commands that need a hook fail with a message that says so.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math/vector2.hpp"

namespace arbook::engine {
class GameObject;
}

namespace arbook::runner {

// The centre of the object's rectangle on screen, in pixels with the origin at
// the bottom-left corner; nullopt when the object has no rectangle on screen
// (it is not a UI element, or its canvas is hidden). `click PATH` taps there.
using ScreenCentreHook = std::function<std::optional<engine::Vector2>(const engine::GameObject& object)>;

// Image targets coming into and out of view, and the virtual buttons on them,
// by name. Each call only says what the camera would see; the tracker acts on
// it in the frame the runner steps right after. A call returns nullopt when it
// was done, else why not ("no image target named Page12"), which the runner
// reports as the command's failure.
class TrackerScriptHook {
public:
    virtual ~TrackerScriptHook() = default;
    virtual std::optional<std::string> found(std::string_view target) = 0;
    virtual std::optional<std::string> lost(std::string_view target) = 0;
    virtual std::optional<std::string> press(std::string_view virtualButton) = 0;
    virtual std::optional<std::string> release(std::string_view virtualButton) = 0;
};

struct SessionHooks {
    ScreenCentreHook screenCentre;
    std::shared_ptr<TrackerScriptHook> tracker;
};

}  // namespace arbook::runner
