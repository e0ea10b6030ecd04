#pragma once
// Fertilisation: an animation that halts at marked points ("pause" events)
// and goes on when the child presses the button. Each halt advances the
// button's step image and prepares the step's sound; a hand points at it.
#include <string>
#include <vector>

#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/media/fwd.hpp"
#include "platform/render/fwd.hpp"
#include "platform/ui/image.hpp"

namespace arbook {

class fecondation : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> PauseAnimator;
    engine::Ref<engine::Image> button;
    engine::Ref<engine::Sprite> one, two, three, four, five;
    engine::Ref<engine::GameObject> hand;
    engine::Ref<engine::AudioSource> sfx;
    std::vector<engine::Ref<engine::AudioClip>> sfx_clips;  // 0: every halt; 1-5: the step shown next

    void StartAnimate();

private:
    ARBOOK_REFLECTION_ACCESS(fecondation);
    void Alert(std::string pause);
    // Puts clip `index` on sfx; a list too short for it is written to the log
    // and the clip left as it is.
    void prepareClip(std::size_t index);
};

}  // namespace arbook
