/*
 * Turns button presses into two Animator flags, "Start" and "return", while the animation's own
 * messages, not the presses, set the Started flag that blocks further presses and spins the
 * button.
 */
#include "lessons/Animate_eye.hpp"

#include "lessons/sequencer_steps.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"

namespace arbook {

using namespace engine;

void Animate_eye::Animate() {
    if (Started) return;
    // Presses made after the first one but before "Started" arrives still count.
    i += 1;
    // From a fresh state three presses give Start true, Start false, return true. The third leaves
    // reverse alone, so the next round begins with Start true again.
    if (i == 3) {
        BetterFly_Animator->SetBool("return", true);
        Log::info("shoud be false now");
        i = 0;
    } else {
        reverse = !reverse;
        BetterFly_Animator->SetBool("Start", reverse);
        BetterFly_Animator->SetBool("return", false);
    }
}

void Animate_eye::Alert(std::string message) {
    if (message == "Ended") {
        Started = false;
        sequencer::pulseOff(*button);
    } else if (message == "Started") {
        Started = true;
        sequencer::pulseOn(*button);
    }
}

void Animate_eye::update() { sequencer::spin(*button, Started, 60.0f); }

}  // namespace arbook

ARBOOK_REGISTER(arbook::Animate_eye) {
    using arbook::Animate_eye;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("BetterFly_Animator", &Animate_eye::BetterFly_Animator)
        .field("button", &Animate_eye::button)
        .field("reverse", &Animate_eye::reverse)
        .field("Started", &Animate_eye::Started)
        .field("i", &Animate_eye::i)
        .method("Animate", &Animate_eye::Animate)
        .method("Alert", &Animate_eye::Alert);
}
