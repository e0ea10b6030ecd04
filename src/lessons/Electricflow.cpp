/*
 * Flips a circuit between off and on at each SwitchLight call. Switching on starts the particles
 * directly and leaves the coil, the lamp and their sound to the Delay coroutine, while switching
 * off handles them all in one call. The two sides are linked by isOn, which the coroutine tests
 * before each wait.
 */
#include "lessons/Electricflow.hpp"

#include "lessons/circuit_glow.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/render/particle_system.hpp"

namespace arbook {

void Electricflow::start() { circuit::startHintPulse(*hint, 0.07f); }

void Electricflow::SwitchLight() {
    const bool wasOn = isOn;
    // Has to change before the coroutine starts: Delay tests isOn before its first wait and would
    // end at once on false.
    isOn = !isOn;
    if (!wasOn) {
        switchBtn->SetBool("Switch", true);
        soundSwitch->play();
        particleSystem->play();
        hint->setActive(false);
        startCoroutine(Delay());
    } else {
        soundSwitch->play();
        switchBtn->SetBool("Switch", false);
        // Also reached when the circuit is switched off during the delay, with the coil and lamp
        // still dark.
        LighBulb_audio->stop();
        circuit::setLit(*coil, false);
        circuit::setLit(*Lamp, false);
        // The current stops at once: no particle is left to die out.
        particleSystem->stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        hint->setActive(true);
    }
}

engine::Routine Electricflow::Delay() {
    float timer = lightingDelay;
    while (true) {
        if (!isOn) co_return;
        co_await engine::nextFrame();
        timer -= engine::Time::deltaTime();
        // Strictly below zero: with frames of exactly 0.5 s the timer is 0 after 12 frames, and
        // the lights come on after the 13th.
        if (timer < 0.0f) break;
    }
    LighBulb_audio->play();
    circuit::setLit(*coil, true);
    circuit::setLit(*Lamp, true);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::Electricflow) {
    using arbook::Electricflow;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("coil", &Electricflow::coil)
        .field("hint", &Electricflow::hint)
        .field("Lamp", &Electricflow::Lamp)
        .field("isOn", &Electricflow::isOn, arbook::engine::MemberFlag::Private)
        .field("particleSystem", &Electricflow::particleSystem)
        .field("switchBtn", &Electricflow::switchBtn)
        .field("soundSwitch", &Electricflow::soundSwitch)
        .field("LighBulb_audio", &Electricflow::LighBulb_audio)
        .method("SwitchLight", &Electricflow::SwitchLight)
        .method("Delay", &Electricflow::Delay);
}
