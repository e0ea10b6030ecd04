/*
 * Subscribes to the slider in start and turns each reported value into an absolute rotation, so a
 * value gives the same pose whatever came before it.
 */
#include "lessons/MoonPhases.hpp"

#include "platform/core/math/quaternion.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"

namespace arbook {

using namespace engine;

void MoonPhases::start() {
    slider->onValueChanged.addListener(this, &MoonPhases::UpdateLightMoon, "UpdateLightMoon");
}

void MoonPhases::UpdateLightMoon(float value) {
    // Single precision, in this order, as the lesson was tuned with.
    const float turn = value * 100.0f / 30.0f / 100.0f * 360.0f;
    // The right-hand turn applies first and the tilt second. A value of 7.5 gives a turn of 90
    // degrees.
    transform().setRotation(Quaternion::angleAxis(90.0f, Vector3(1.0f, 0.0f, 0.0f)) *
                            Quaternion::angleAxis(turn, Vector3(0.0f, 0.0f, 1.0f)));
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::MoonPhases) {
    using arbook::MoonPhases;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("slider", &MoonPhases::slider)
        .method("UpdateLightMoon", &MoonPhases::UpdateLightMoon);
}
