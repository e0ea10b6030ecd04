/*
 * Separates the play press, which only sets Animator parameters, from the animation's messages,
 * which change the flag, the button and the rain. start collects the particle systems once, so
 * that Alert can restart them without searching.
 */
#include "lessons/Cycle.hpp"

#include "lessons/sequencer_steps.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/render/particle_system.hpp"

namespace arbook {

using namespace engine;

void Cycle::start() {
    // pRain is also a registered field and may already hold entries; clearing it keeps systems
    // from being listed twice.
    pRain.clear();
    for (ParticleSystem* system : Rain->getComponentsInChildren<ParticleSystem>(false))
        pRain.emplace_back(system);
}

// A press before the "Started" event is accepted again.
void Cycle::StartAnimate() {
    if (started) return;
    Water_Animator->SetTrigger("Reset");
    Water_Animator->SetBool("Start", true);
}

void Cycle::Alert(std::string message) {
    if (message == "Ended") {
        started = false;
        sequencer::pulseOff(*button);
        // The rain is activated before the loop, so that play reaches systems whose parent object
        // is active again.
        Rain->setActive(true);
        for (const Ref<ParticleSystem>& system : pRain) system->play();
    } else if (message == "Started") {
        started = true;
        sequencer::pulseOn(*button);
        Rain->setActive(false);
    }
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::Cycle) {
    using arbook::Cycle;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("Water_Animator", &Cycle::Water_Animator)
        .field("button", &Cycle::button)
        .field("Rain", &Cycle::Rain)
        .field("pRain", &Cycle::pRain)
        .field("started", &Cycle::started)
        .method("StartAnimate", &Cycle::StartAnimate)
        .method("Alert", &Cycle::Alert);
}
