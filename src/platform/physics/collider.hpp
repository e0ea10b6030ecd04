#pragma once
// Colliders give an object a shape for physics queries: triggers and ray
// casts. A disabled collider, or one on an inactive object, takes part in
// none. Shapes are set in the object's local space and follow its transform.
//
// A box follows the transform exactly, however it is rotated and scaled. A
// sphere stays a sphere: its radius grows with the largest scale axis. A
// capsule's radius grows with the larger of the two scale axes across it, its
// height with the scale along it.
#include "platform/core/component.hpp"
#include "platform/core/math/vector3.hpp"
// The axis-aligned box type the meshes use.
#include "platform/render/mesh.hpp"

namespace arbook::engine {

class Collider : public Behaviour {
public:
    // A trigger reports overlaps instead of blocking.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger) { isTrigger_ = trigger; }

    // Enabled, and its object active in the hierarchy.
    bool isActive() const { return isActiveAndEnabled(); }

    // The shape's world-space axis-aligned bounds.
    virtual Bounds bounds() const = 0;

    // Joins the world's physics (physics_world.hpp); leaving ends its overlaps.
    void awake() override;
    void onDisable() override;

protected:
    Collider() = default;

private:
    bool isTrigger_ = false;
};

class BoxCollider final : public Collider {
public:
    BoxCollider() = default;

    Vector3 center() const { return center_; }
    void setCenter(const Vector3& center) { center_ = center; }
    // Full size along each local axis; a negative size counts as its magnitude.
    Vector3 size() const { return size_; }
    void setSize(const Vector3& size) { size_ = size; }

    Bounds bounds() const override;

private:
    Vector3 center_ = Vector3::zero();
    Vector3 size_ = Vector3::one();
};

class SphereCollider final : public Collider {
public:
    SphereCollider() = default;

    Vector3 center() const { return center_; }
    void setCenter(const Vector3& center) { center_ = center; }
    float radius() const { return radius_; }
    void setRadius(float radius) { radius_ = radius; }

    Vector3 worldCenter() const;
    float worldRadius() const;
    Bounds bounds() const override;

private:
    Vector3 center_ = Vector3::zero();
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() = default;

    Vector3 center() const { return center_; }
    void setCenter(const Vector3& center) { center_ = center; }
    float radius() const { return radius_; }
    void setRadius(float radius) { radius_ = radius; }
    // End to end, caps included; never less than the diameter.
    float height() const { return height_; }
    void setHeight(float height) { height_ = height; }
    // The local axis it lies along: 0 x, 1 y, 2 z; other values read as y.
    int direction() const { return direction_; }
    void setDirection(int direction) { direction_ = direction; }

    Vector3 worldCenter() const;
    float worldRadius() const;
    // The centres of the two end caps, in world space (equal for a sphere-like capsule).
    void worldSegment(Vector3& bottom, Vector3& top) const;
    Bounds bounds() const override;

private:
    int axis() const { return direction_ >= 0 && direction_ <= 2 ? direction_ : 1; }

    Vector3 center_ = Vector3::zero();
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace arbook::engine
