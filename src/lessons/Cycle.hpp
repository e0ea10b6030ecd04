#pragma once
// The water cycle: the play button starts the animation; while it runs the
// button pulses and the rain is hidden; when it ends the rain falls again.
// The running flag follows the animation's own "Started" and "Ended" events.
#include <string>
#include <vector>

#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"
#include "platform/render/fwd.hpp"
#include "platform/ui/image.hpp"

namespace arbook {

class Cycle : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> Water_Animator;
    engine::Ref<engine::Image> button;
    engine::Ref<engine::GameObject> Rain;
    std::vector<engine::Ref<engine::ParticleSystem>> pRain;  // found under Rain when the lesson starts
    bool started = false;

    void start() override;
    void StartAnimate();
    void Alert(std::string message);
};

}  // namespace arbook
