/*
 * Works out where collider shapes lie in the world and signs them on and off with the current
 * world's PhysicsWorld. Shapes are computed from the transform at each call and nothing is cached,
 * so a moved object needs no update step. The sphere and capsule bounds are built from the same
 * world centre, radius and segment that their other methods return, which keeps the box in step
 * with the shape.
 */
#include "platform/physics/collider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"

namespace arbook::engine {

namespace {

float component(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

Vector3 absolute(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

float largest(const Vector3& v) { return std::max({v.x, v.y, v.z}); }

Bounds fromMinMax(const Vector3& min, const Vector3& max) { return Bounds{(min + max) * 0.5f, max - min}; }

}  // namespace

void Collider::awake() { World::current().service<PhysicsWorld>().add(*this); }

void Collider::onDisable() {
    // With no current world, or one without physics, there is nothing to leave. The lookups allow
    // for both, so disabling does nothing then.
    if (World* world = World::tryCurrent())
        if (PhysicsWorld* physics = world->findService<PhysicsWorld>()) physics->remove(*this);
}

Bounds BoxCollider::bounds() const {
    const Matrix4x4 m = transform().localToWorldMatrix();
    const Vector3 e = absolute(size_) * 0.5f;
    // Each world axis reaches as far as the box's corners do along it.
    Vector3 reach;
    for (int row = 0; row < 3; ++row) {
        // The absolute values pick, for each axis, the corner that reaches furthest. A unit cube
        // turned 45 degrees about z gives 0.707 * 0.5 + 0.707 * 0.5 = 0.707 along x, so its bounds
        // are about 1.414 wide.
        const float r = std::fabs(m(row, 0)) * e.x + std::fabs(m(row, 1)) * e.y + std::fabs(m(row, 2)) * e.z;
        (row == 0 ? reach.x : row == 1 ? reach.y : reach.z) = r;
    }
    return Bounds{m.multiplyPoint3x4(center_), reach * 2.0f};
}

Vector3 SphereCollider::worldCenter() const { return transform().transformPoint(center_); }

float SphereCollider::worldRadius() const {
    // Magnitudes let a mirrored scale count like a plain one: radius 0.5 under scale (1, -3, 2)
    // gives 1.5.
    return std::fabs(radius_) * largest(absolute(transform().lossyScale()));
}

Bounds SphereCollider::bounds() const {
    const float r = worldRadius();
    return Bounds{worldCenter(), Vector3(r, r, r) * 2.0f};
}

Vector3 CapsuleCollider::worldCenter() const { return transform().transformPoint(center_); }

float CapsuleCollider::worldRadius() const {
    const Vector3 scale = absolute(transform().lossyScale());
    const int along = axis();
    // The modulo steps pick the two axes across the capsule: along y (1) they are z (2) and x (0).
    // Radius 0.5 under scale (2, 5, 3) gives 1.5.
    return std::fabs(radius_) *
           std::max(component(scale, (along + 1) % 3), component(scale, (along + 2) % 3));
}

void CapsuleCollider::worldSegment(Vector3& bottom, Vector3& top) const {
    const Transform& t = transform();
    const int along = axis();
    const float radius = worldRadius();
    // Clamped to the radius, so halfHeight - radius below cannot go negative and swap the ends.
    // Height 2 and radius 0.5 at scale one put the cap centres 0.5 from the middle; height 1 under
    // scale (4, 1, 1) has radius 2, so both centres meet.
    const float halfHeight =
        std::max(std::fabs(height_) * component(absolute(t.lossyScale()), along) * 0.5f, radius);
    const Vector3 localAxis = along == 0 ? Vector3::right() : along == 1 ? Vector3::up() : Vector3::forward();
    const Vector3 reach = t.transformDirection(localAxis) * (halfHeight - radius);
    const Vector3 middle = worldCenter();
    bottom = middle - reach;
    top = middle + reach;
}

Bounds CapsuleCollider::bounds() const {
    Vector3 bottom, top;
    worldSegment(bottom, top);
    const float r = worldRadius();
    const Vector3 round(r, r, r);
    // A turned capsule can have bottom above top on some axis, hence the min and max per axis
    // before the radius is added.
    return fromMinMax(Vector3::min(bottom, top) - round, Vector3::max(bottom, top) + round);
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Collider) {
    using arbook::engine::Collider;
    t.component().base<arbook::engine::Behaviour>().property("isTrigger", &Collider::isTrigger,
                                                             &Collider::setIsTrigger);
}

ARBOOK_REGISTER(arbook::engine::BoxCollider) {
    using arbook::engine::BoxCollider;
    t.component()
        .base<arbook::engine::Collider>()
        .property("center", &BoxCollider::center, &BoxCollider::setCenter)
        .property("size", &BoxCollider::size, &BoxCollider::setSize);
}

ARBOOK_REGISTER(arbook::engine::SphereCollider) {
    using arbook::engine::SphereCollider;
    t.component()
        .base<arbook::engine::Collider>()
        .property("center", &SphereCollider::center, &SphereCollider::setCenter)
        .property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}

ARBOOK_REGISTER(arbook::engine::CapsuleCollider) {
    using arbook::engine::CapsuleCollider;
    // Values are stored as given; a direction outside 0 to 2 is read as y when the shape is
    // computed.
    t.component()
        .base<arbook::engine::Collider>()
        .property("center", &CapsuleCollider::center, &CapsuleCollider::setCenter)
        .property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
        .property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
}
