/*
 * Lets one flag carry the state of the animation: each accepted press flips reverse and sends it
 * as the animator's "Start" value. The animation's events come back through Alert(), which sets or
 * lifts the Started lock and swaps the worm's material. update() hands the lock to the spin step
 * every frame.
 */
#include "lessons/Animate_betterFly.hpp"

#include "lessons/sequencer_steps.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/required.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"

namespace arbook {

using namespace engine;

void Animate_betterFly::Animate() {
    if (Started) return;
    // Flipped only after the lock check, so an ignored press leaves reverse equal to the value
    // last sent. From false, the first press sends true and the second false.
    reverse = !reverse;
    BetterFly_Animator->SetBool("Start", reverse);
}

// The two material messages leave Started alone, so they can arrive in mid-play without unlocking
// the button. Any other text does nothing.
void Animate_betterFly::Alert(std::string message) {
    if (message == "Ended")
        Started = false;
    else if (message == "Started")
        Started = true;
    else if (message == "OP")
        requireComponent<Renderer>(*Worm).setSharedMaterial(Opaque);
    else if (message == "Transparent")
        requireComponent<Renderer>(*Worm).setSharedMaterial(Transparent);
}

void Animate_betterFly::update() { sequencer::spin(*button, Started, 60.0f); }

}  // namespace arbook

ARBOOK_REGISTER(arbook::Animate_betterFly) {
    using arbook::Animate_betterFly;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("BetterFly_Animator", &Animate_betterFly::BetterFly_Animator)
        .field("button", &Animate_betterFly::button)
        .field("reverse", &Animate_betterFly::reverse)
        .field("Started", &Animate_betterFly::Started)
        .field("Transparent", &Animate_betterFly::Transparent)
        .field("Opaque", &Animate_betterFly::Opaque)
        .field("Worm", &Animate_betterFly::Worm)
        .method("Animate", &Animate_betterFly::Animate)
        .method("Alert", &Animate_betterFly::Alert);
}
