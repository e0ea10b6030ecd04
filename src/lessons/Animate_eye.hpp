#pragma once
// The eye: presses while idle alternate the animation forward and back, and
// every third press plays the return instead; the button pulses and spins
// while the animation runs.
#include <cstdint>
#include <string>

#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"
#include "platform/ui/image.hpp"

namespace arbook {

class Animate_eye : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> BetterFly_Animator;
    engine::Ref<engine::Image> button;
    bool reverse = false;
    bool Started = false;
    std::int32_t i = 0;  // presses since the last return

    void Animate();
    void Alert(std::string message);
    void update() override;
};

}  // namespace arbook
