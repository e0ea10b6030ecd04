/*
 * Passes one slider reading to a material and a particle system. start stops the smoke, and from
 * then on update makes the choice afresh on every frame, so no state is kept between frames.
 */
#include "lessons/SVolcane.hpp"

#include "platform/core/reflection.hpp"
#include "platform/render/material.hpp"
#include "platform/render/particle_system.hpp"

namespace arbook {

using namespace engine;

void SVolcane::start() {
    smoke->stop();
    // The first frame update replaces it with the slider's value.
    VolcanoM->setFloat("Lava", 3.5f);
}

void SVolcane::update() {
    const float value = mainSlider->value();
    VolcanoM->setFloat("Lava", value);
    // The float is widened, so it is compared with the double 0.567 and not with that number
    // rounded to float.
    if (static_cast<double>(value) <= 0.567)
        smoke->play();
    else
        smoke->stop();
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::SVolcane) {
    using arbook::SVolcane;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("VolcanoM", &SVolcane::VolcanoM)
        .field("mainSlider", &SVolcane::mainSlider)
        .field("smoke", &SVolcane::smoke);
}
