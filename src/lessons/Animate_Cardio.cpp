/*
 * Splits the work between presses and animation events. Animate() only sets animator parameters;
 * Alert() changes Started and the button's picture once the animation reports back. While Started
 * is true, presses are ignored, and update() passes the same flag to the spin step.
 */
#include "lessons/Animate_Cardio.hpp"

#include "lessons/sequencer_steps.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/reflection.hpp"
#include "platform/render/sprite.hpp"

namespace arbook {

void Animate_Cardio::Animate() {
    if (Started) return;
    // "Start" is set once, on the first accepted press. From then on only "Reverse" changes: with
    // the default values the second press sends true and the third false.
    if (FirsTime) {
        Cardio_Animator->SetBool("Start", true);
        FirsTime = false;
    } else {
        reverse = !reverse;
        Cardio_Animator->SetBool("Reverse", reverse);
    }
}

void Animate_Cardio::Alert(std::string message) {
    if (message == "Ended") {
        button->setSprite(normal);
        Started = false;
    } else if (message == "Started") {
        button->setSprite(playing);
        Started = true;
    }
}

void Animate_Cardio::update() { sequencer::spin(*button, Started, 30.0f); }

}  // namespace arbook

ARBOOK_REGISTER(arbook::Animate_Cardio) {
    using arbook::Animate_Cardio;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("Cardio_Animator", &Animate_Cardio::Cardio_Animator)
        .field("button", &Animate_Cardio::button)
        .field("normal", &Animate_Cardio::normal)
        .field("playing", &Animate_Cardio::playing)
        .field("reverse", &Animate_Cardio::reverse)
        .field("FirsTime", &Animate_Cardio::FirsTime)
        .field("Started", &Animate_Cardio::Started)
        .method("Animate", &Animate_Cardio::Animate)
        .method("Alert", &Animate_Cardio::Alert);
}
