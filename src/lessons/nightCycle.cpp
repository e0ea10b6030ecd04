/*
 * Turns the earth's local y angle into a shader value on every update, logs it and sets it on the
 * material of the renderer that start looked up.
 */
#include "lessons/nightCycle.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/text_form.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/material.hpp"

namespace arbook {

using namespace engine;

void nightCycle::start() { rend = gameObject().getComponent<Renderer>(); }

void nightCycle::update() {
    // This is the angle divided by -360: 90 degrees gives 90 * 0.5 / -180 = -0.25, so the value
    // falls as the angle grows.
    const float x = earth->transform().localEulerAngles().y * 0.5f / -180.0f;
    Log::perFrame(textForm(x));
    rend->material().setFloat("Vector1_4385052A", x);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::nightCycle) {
    using arbook::nightCycle;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("rend", &nightCycle::rend,
               arbook::engine::MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .field("earth", &nightCycle::earth);
}
