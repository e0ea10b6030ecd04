#pragma once
// A play/pause button: the first press runs the animation with the button
// turning, the next halts it with the button upright, and so on; the
// animation's end puts the button back.
#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"
#include "platform/ui/image.hpp"

namespace arbook {

class PlayPause : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> PauseAnimator;
    engine::Ref<engine::Image> button;
    bool started = false;

    void StartAnimate();
    void Ended();
};

}  // namespace arbook
