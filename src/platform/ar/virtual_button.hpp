#pragma once
// A virtual button: an area printed on a page that the tracker reports as
// pressed (covered) and released. It sits on or under the object of the
// page's image target; `VirtualButtonName` names one of that page's buttons
// in the page database (checked on awake, one engine error line if not).
//
// A button on a page that is not tracked cannot be pressed; losing the page
// releases it (object_tracker.hpp). Callbacks run in registration order,
// each behind the call boundary, with Pressed() already showing the new
// state. A delivery runs over a snapshot: callbacks registered or withdrawn
// while it runs take effect from the next one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"

namespace arbook::engine {

class ImageTargetBehaviour;

class VirtualButtonBehaviour : public Behaviour {
public:
    using Callback = std::function<void(VirtualButtonBehaviour&)>;
    using CallbackId = std::uint64_t;

    std::string VirtualButtonName;

    const std::string& virtualButtonName() const { return VirtualButtonName; }
    bool Pressed() const { return pressed_; }
    // The page's target: the nearest image target at or above this object, or null.
    ImageTargetBehaviour* imageTarget() const;

    // Ids are never 0 and never reused by one button.
    CallbackId registerOnButtonPressed(Callback callback);
    // Withdrawing an unknown id does nothing.
    void unregisterOnButtonPressed(CallbackId id);
    CallbackId registerOnButtonReleased(Callback callback);
    void unregisterOnButtonReleased(CallbackId id);

    void awake() override;
    void onDisable() override;

private:
    friend class ObjectTracker;
    struct Entry {
        CallbackId id;
        std::shared_ptr<Callback> callback;
    };
    // Sets the state and runs the callbacks of the change.
    void setPressed(bool pressed);
    // Drops a press without callbacks (its page is gone).
    void dropPress() { pressed_ = false; }
    static void withdraw(std::vector<Entry>& entries, CallbackId id);

    bool pressed_ = false;
    CallbackId nextId_ = 1;
    std::vector<Entry> onPressed_;
    std::vector<Entry> onReleased_;
};

}  // namespace arbook::engine
