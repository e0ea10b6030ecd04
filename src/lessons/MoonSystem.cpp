/*
 * Turns the earth's angle into a shader vector each frame, using the renderer that start fetched.
 */
#include "lessons/MoonSystem.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/text_form.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/material.hpp"

namespace arbook {

using namespace engine;

void MoonSystem::start() { rend = gameObject().getComponent<Renderer>(); }

Vector4 MoonSystem::phaseVector(float a) {
    // 0.995 gives (0.995, 0, -1, 0), while 0.5 gives (-1, 0, 0.5, 0). A value of exactly 1 also
    // takes the second form.
    if (a < 1.0f && static_cast<double>(a) > 0.99) return Vector4(a, 0.0f, -1.0f, 0.0f);
    return Vector4(-1.0f, 0.0f, a, 0.0f);
}

void MoonSystem::update() {
    // Degrees divided by 360: an angle of 90 gives 0.25.
    const float a = earth->transform().localEulerAngles().z * 0.5f / 180.0f;
    Log::perFrame(textForm(a));
    rend->material().setVector("Vector3_BB28AB1D", phaseVector(a));
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::MoonSystem) {
    using arbook::MoonSystem;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("rend", &MoonSystem::rend,
               arbook::engine::MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .field("earth", &MoonSystem::earth);
}
