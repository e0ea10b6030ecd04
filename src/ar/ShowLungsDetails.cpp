/*
 * Fades a mesh between full and half opacity as a button is held or let go. The two handlers only
 * reset the fade and set its direction; update does the drawing, one step a frame, until alpha
 * reaches its target.
 */
#include "ar/ShowLungsDetails.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/math/mathf.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/render/material.hpp"

namespace arbook {

using namespace engine;

// Needs lungs to be wired already, as update draws through the renderer found here.
void ShowLungsDetails::awake() { meshRenderer = Ref<MeshRenderer>(lungs->getComponent<MeshRenderer>()); }

// Alpha 0 can never be the end of a fade, so the next frame starts a fresh one.
void ShowLungsDetails::HandleVirtualButtonPressed() {
    Interpolation_time = 0.0f;
    alpha = 0.0f;
    isDown = true;
}

void ShowLungsDetails::HandleVirtualButtonReleased() {
    isDown = false;
    Interpolation_time = 0.0f;
    alpha = 0.0f;
}

void ShowLungsDetails::update() {
    // Each fade starts at its fixed end, not at the current opacity: a release at 0.8 first drops
    // to 0.5.
    const float from = isDown ? 1.0f : 0.5f;
    const float to = isDown ? 0.5f : 1.0f;
    if (alpha == to) return;
    alpha = Mathf::lerp(from, to, Interpolation_time);
    meshRenderer->material().setColor("_Color", Color(1.0f, 1.0f, 1.0f, alpha));
    // Advanced after drawing, so the first frame shows the starting opacity.
    Interpolation_time += Time::deltaTime() + 0.01f;
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::ShowLungsDetails) {
    using arbook::ShowLungsDetails;
    using arbook::engine::MemberFlag;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("lungs", &ShowLungsDetails::lungs)
        .field("meshRenderer", &ShowLungsDetails::meshRenderer)
        .field("Interpolation_time", &ShowLungsDetails::Interpolation_time)
        .field("alpha", &ShowLungsDetails::alpha)
        .field("isDown", &ShowLungsDetails::isDown)
        .method("HandleVirtualButtonPressed", &ShowLungsDetails::HandleVirtualButtonPressed,
                MemberFlag::Reachable)
        .method("HandleVirtualButtonReleased", &ShowLungsDetails::HandleVirtualButtonReleased,
                MemberFlag::Reachable);
}
