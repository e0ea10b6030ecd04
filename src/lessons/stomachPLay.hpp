#pragma once
// Digestion: the play button sets the animation going (again, every press);
// the button pulses while the animation runs.
#include <string>

#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"
#include "platform/ui/image.hpp"

namespace arbook {

class stomachPLay : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> Stomach_Animator;
    engine::Ref<engine::Image> button;

    void StartAnimate();
    void Alert(std::string message);
};

}  // namespace arbook
