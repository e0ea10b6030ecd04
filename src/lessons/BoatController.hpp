#pragma once
// The friction lesson's boat: its buttons and clip events set the animation's
// "friction" parameter, and the end of the run with friction makes the
// frictionless run's button usable for good.
#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/ui/button.hpp"

namespace arbook {

class BoatController : public engine::Behaviour {
public:
    engine::Ref<engine::Button> without_friction;

    void awake() override;
    void withFriction();
    void withoutFriction();
    void AnimationWithFrictionEnd();

private:
    ARBOOK_REFLECTION_ACCESS(BoatController);
    // The controller on this object, looked up when the component is made.
    engine::Ref<engine::Animator> animator;
};

}  // namespace arbook
