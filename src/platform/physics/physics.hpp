#pragma once
// Ray casts against the colliders of the current world.
//
// A ray hits the active colliders (triggers too, unless told otherwise) that
// it enters at a distance in [0, maxDistance] from its origin; a collider the
// ray starts inside is not hit. The nearest hit wins; at equal distances the
// collider made first. The direction need not be unit length; a zero one hits
// nothing.
#include <limits>

#include "platform/core/math/vector3.hpp"

namespace arbook::engine {

class Collider;

struct RaycastHit {
    Vector3 point;
    // The outward surface normal at the point, unit length.
    Vector3 normal;
    float distance = 0.0f;
    // Valid until that collider is destroyed.
    Collider* collider = nullptr;
};

enum class QueryTriggerInteraction { Collide, Ignore };

class Physics {
public:
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
};

}  // namespace arbook::engine
