/*
 * Moves an object over a fixed horizontal plane: awake records the height, setVelocity stores a
 * flattened and capped velocity, and update turns it into a per-frame offset for Move, which
 * writes the position.
 */
#include "platform/physics/nav_mesh_agent.hpp"

#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

namespace {

Vector3 flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }

}  // namespace

void NavMeshAgent::awake() { planeHeight_ = transform().position().y; }

void NavMeshAgent::setVelocity(const Vector3& velocity) {
    Vector3 v = flat(velocity);
    const float length = v.magnitude();
    // Scaling keeps the heading: at speed 3.5, (6, 0, 8) of length 10 becomes (2.1, 0, 2.8).
    if (length > speed && length > 0.0f) v = v * (speed / length);
    velocity_ = v;
}

void NavMeshAgent::Move(const Vector3& offset) {
    Vector3 p = transform().position() + flat(offset);
    // The recorded height replaces the current one, so a height changed elsewhere lasts only until
    // the next move.
    p.y = planeHeight_;
    transform().setPosition(p);
}

void NavMeshAgent::update() {
    if (velocity_ == Vector3::zero()) return;
    Move(velocity_ * World::current().clock().deltaTime);
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::NavMeshAgent) {
    using arbook::engine::NavMeshAgent;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("speed", &NavMeshAgent::speed)
        .property("velocity", &NavMeshAgent::velocity, &NavMeshAgent::setVelocity);
}
