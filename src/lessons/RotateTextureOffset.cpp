/*
 * Scrolls a texture sideways by deriving its offset from the total running time each frame, so no
 * offset is stored or accumulated.
 */
#include "lessons/RotateTextureOffset.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/render/material.hpp"

namespace arbook {

using namespace engine;

void RotateTextureOffset::start() { rend = gameObject().getComponent<Renderer>(); }

void RotateTextureOffset::update() {
    // At scrollSpeed 0.5 the offset is 1.5 after 3 s. A speed changed midway applies to all the
    // elapsed time, so the texture jumps.
    rend->material().setTextureOffset("_BaseMap", Vector2(Time::time() * scrollSpeed, 0.0f));
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::RotateTextureOffset) {
    using arbook::RotateTextureOffset;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("rend", &RotateTextureOffset::rend,
               arbook::engine::MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .field("scrollSpeed", &RotateTextureOffset::scrollSpeed);
}
