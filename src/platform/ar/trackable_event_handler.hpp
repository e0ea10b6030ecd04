#pragma once
// The default tracking handler: shows what is placed under an image target
// while its page is tracked. It registers with the image target on its own
// object when it wakes (or, when that target is added after it, when it
// starts), so reports that arrive before its first frame already reach it;
// it withdraws when destroyed. Subclasses that override awake, start or
// onDestroy call the base.
//
// OnTrackingFound enables every Renderer, Collider and Canvas on this object
// and under it, inactive objects included; OnTrackingLost disables them.
// Registering calls neither: what is under a target shows as the scene has
// it until the first status change.
#include "platform/ar/fwd.hpp"
#include "platform/core/component.hpp"

namespace arbook::engine {

class DefaultTrackableEventHandler : public Behaviour {
public:
    void awake() override;
    void start() override;
    void onDestroy() override;

protected:
    // The image target on the same object (missing when there is none).
    Ref<ImageTargetBehaviour> mTrackableBehaviour;

    virtual void OnTrackingFound();
    virtual void OnTrackingLost();

private:
    friend class ImageTargetBehaviour;
    void attach();
    void setContentEnabled(bool enabled);
};

}  // namespace arbook::engine
