/*
 * Answers ray queries by testing the world shape of each active collider in turn and keeping the
 * nearest hit; the overload without a RaycastHit runs the same search and drops the details.
 */
#include "platform/physics/physics.hpp"

#include "platform/core/world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/narrow_phase.hpp"
#include "platform/physics/physics_world.hpp"

namespace arbook::engine {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      QueryTriggerInteraction triggers) {
    World* world = World::tryCurrent();
    PhysicsWorld* physics = world ? world->findService<PhysicsWorld>() : nullptr;
    const float length = direction.magnitude();
    // The negated comparison also rejects a NaN length, and a zero length must not reach the
    // division below.
    if (!physics || !(length > 0.0f) || maxDistance < 0.0f) return false;
    const Vector3 unit = direction / length;
    bool found = false;
    for (Collider* collider : physics->activeColliders()) {
        if (triggers == QueryTriggerInteraction::Ignore && collider->isTrigger()) continue;
        const auto shapeHit = raycast(worldShape(*collider), origin, unit, maxDistance);
        // Only a strictly nearer hit replaces the kept one: with distances 4, 2, 2 the second
        // collider wins. On a miss the caller's hit stays untouched.
        if (!shapeHit || (found && shapeHit->distance >= hit.distance)) continue;
        found = true;
        hit.distance = shapeHit->distance;
        hit.normal = shapeHit->normal;
        hit.point = origin + unit * shapeHit->distance;
        hit.collider = collider;
    }
    return found;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, triggers);
}

}  // namespace arbook::engine
