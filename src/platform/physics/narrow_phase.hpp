#pragma once
// The exact shape tests behind triggers and ray casts. Every collider is a
// convex shape in world space: a box is a parallelepiped (its transform may
// shear it under a turned, unevenly scaled parent), a sphere and a capsule are
// a point or a segment swept by a radius.
#include <optional>

#include "platform/core/math/vector3.hpp"

namespace arbook::engine {

class Collider;

struct WorldShape {
    enum class Kind { Box, Swept };
    Kind kind = Kind::Swept;
    // Box: the centre and the three half-extent vectors along its edges.
    Vector3 center;
    Vector3 halfAxes[3];
    // Swept: the segment from a to b (a == b for a sphere) and the radius.
    Vector3 a, b;
    float radius = 0.0f;

    // The shape's farthest point along direction d.
    Vector3 support(const Vector3& d) const;
};

WorldShape worldShape(const Collider& collider);

// True when the two shapes share at least one point (touching counts).
bool overlaps(const WorldShape& first, const WorldShape& second);

struct RayShapeHit {
    float distance = 0.0f;
    Vector3 normal;
};

// Where a ray (unit direction) first enters the shape, at a distance in
// [0, maxDistance]. A ray that starts inside the shape does not hit it.
std::optional<RayShapeHit> raycast(const WorldShape& shape, const Vector3& origin, const Vector3& direction,
                                   float maxDistance);

}  // namespace arbook::engine
