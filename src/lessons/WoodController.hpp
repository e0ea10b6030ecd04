#pragma once
// The friction lesson's wood: the end of its fall switches its controller
// into the without-friction state.
#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"

namespace arbook {

class WoodController : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;

    void WoodFallingEnd();
};

}  // namespace arbook
