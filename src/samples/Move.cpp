/*
 * Each frame shifts the object in the XY plane by a velocity whose two components swing in
 * opposite directions around MoveSpeed, then draws a green line from the old position to the new
 * one.
 */
#include "samples/Move.hpp"

#include <cmath>

#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/render/graphics.hpp"

namespace arbook {

using namespace engine;

void Move::start() { vLastPos = transform().position(); }

void Move::update() {
    const float dt = World::current().clock().deltaTime;
    // Taken before setPosition, or the line drawn below would have no length.
    vLastPos = transform().position();
    fTime += dt * CurveSpeed;
    const float s = std::sin(fTime);
    // The sine cancels in the sum of the two steps, so progress along the diagonal stays steady:
    // with MoveSpeed 1 and s 0.5, x moves at 1.5 and y at 0.5.
    transform().setPosition(transform().position() +
                            Vector3((MoveSpeed + s) * dt, (MoveSpeed - s) * dt, 0.0f));
    Debug::drawLine(vLastPos, transform().position(), Color(0.0f, 1.0f, 0.0f, 1.0f), 100.0f);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::Move) {
    using arbook::Move;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("CurveSpeed", &Move::CurveSpeed)
        .field("MoveSpeed", &Move::MoveSpeed)
        .field("fTime", &Move::fTime, arbook::engine::MemberFlag::Private)
        .field("vLastPos", &Move::vLastPos, arbook::engine::MemberFlag::Private);
}
