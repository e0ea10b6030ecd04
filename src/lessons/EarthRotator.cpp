/*
 * Turns the object each frame by speed times the frame's length, which keeps the rate independent
 * of the frame rate.
 */
#include "lessons/EarthRotator.hpp"

#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"

namespace arbook {

using namespace engine;

void EarthRotator::update() {
    transform().rotate(Vector3(0.0f, 1.0f, 0.0f), -speed * Time::deltaTime(), Space::Self);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::EarthRotator) {
    using arbook::EarthRotator;
    t.component().base<arbook::engine::Behaviour>().field("speed", &EarthRotator::speed);
}
