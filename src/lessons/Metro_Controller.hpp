#pragma once
// A machine shown assembled or exploded: each call flips the controller's
// "explode" parameter, and the controller's states follow it.
#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"
#include "platform/core/reflection_fwd.hpp"

namespace arbook {

class Metro_Controller : public engine::Behaviour {
public:
    void awake() override;
    void ExplodView();

private:
    ARBOOK_REFLECTION_ACCESS(Metro_Controller);
    // The controller on this object, looked up when the component is made.
    engine::Ref<engine::Animator> animator;
};

}  // namespace arbook
