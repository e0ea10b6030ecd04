/*
 * Turns the earth's local z angle into a shader value on every update, logs it and sets it on the
 * material of the renderer that start looked up.
 */
#include "lessons/nightCycle_va.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/text_form.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/material.hpp"

namespace arbook {

using namespace engine;

void nightCycle_va::start() { rend = gameObject().getComponent<Renderer>(); }

void nightCycle_va::update() {
    // This is the angle divided by 360: 90 degrees gives 90 * 0.5 / 180 = 0.25, so the value rises
    // with the angle.
    const float x = earth->transform().localEulerAngles().z * 0.5f / 180.0f;
    Log::perFrame(textForm(x));
    rend->material().setFloat("Vector1_4385052A", x);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::nightCycle_va) {
    using arbook::nightCycle_va;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("rend", &nightCycle_va::rend,
               arbook::engine::MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .field("earth", &nightCycle_va::earth);
}
