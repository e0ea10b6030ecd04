/*
 * Alternates between running and halted. StartAnimate sets the animator going and the button
 * pulsing, and Alert("pause") stops both, moves the button to its next picture and puts a clip on
 * sfx. The current step is not stored anywhere: it is read back from the sprite the button shows,
 * so changing that sprite elsewhere changes the step.
 */
#include "lessons/fecondation.hpp"

#include <array>
#include <utility>

#include "lessons/sequencer_steps.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/media/audio_clip.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/render/sprite.hpp"
#include "platform/tween/tween.hpp"

namespace arbook {

using namespace engine;

void fecondation::StartAnimate() {
    // A halt leaves the speed at 0, so it must return to 1 before the animation can go on.
    PauseAnimator->setSpeed(1.0f);
    sequencer::pulseOn(*button);
    PauseAnimator->SetBool("Start", true);
}

void fecondation::prepareClip(std::size_t index) {
    if (index >= sfx_clips.size()) {
        Log::info("fecondation: no sound " + std::to_string(index) + " among " +
                  std::to_string(sfx_clips.size()) + " in sfx_clips");
        return;
    }
    // The clip is only put in place; nothing here plays it.
    sfx->clip = sfx_clips[index];
}

void fecondation::Alert(std::string pause) {
    if (pause != "pause") return;
    PauseAnimator->setSpeed(0.0f);
    sequencer::pulseOff(*button);
    // Clip 0 goes on first and stays if the sprite is not in the ring or the step's clip is
    // absent.
    prepareClip(0);
    // Each pair holds the picture shown now and the one that follows; the last leads back to the
    // first.
    const std::array<std::pair<const Ref<Sprite>*, const Ref<Sprite>*>, 5> ring{
        {{&one, &two}, {&two, &three}, {&three, &four}, {&four, &five}, {&five, &one}}};
    const Ref<Sprite> shown = button->sprite();
    for (std::size_t step = 0; step < ring.size(); ++step) {
        // Sprites are matched by identity. With three on the button, step 2 matches, so four is
        // shown and clip 3 is prepared.
        if (shown.get() != ring[step].first->get()) continue;
        button->setSprite(*ring[step].second);
        prepareClip(step + 1);
        break;
    }
    hand->setActive(true);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::fecondation) {
    using arbook::fecondation;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("PauseAnimator", &fecondation::PauseAnimator)
        .field("button", &fecondation::button)
        .field("one", &fecondation::one)
        .field("two", &fecondation::two)
        .field("three", &fecondation::three)
        .field("four", &fecondation::four)
        .field("five", &fecondation::five)
        .field("hand", &fecondation::hand)
        .field("sfx", &fecondation::sfx)
        .field("sfx_clips", &fecondation::sfx_clips)
        .method("StartAnimate", &fecondation::StartAnimate)
        .method("Alert", &fecondation::Alert, arbook::engine::MemberFlag::Reachable);
}
