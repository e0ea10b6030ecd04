#pragma once
// Position, rotation and scale of a scene object, and its place in the object
// tree. World values are derived from the chain of parents on demand, so a
// parent's move shows in every child at once.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/slotted_list.hpp"

namespace arbook::engine {

enum class Space { World, Self };

class Transform;
// Where a child keeps its place in its parent's list of children.
std::size_t& childSlotOf(Transform& child);

class Transform final : public Component {
public:
    Transform() { kind_ = ObjectKind::Transform; }

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q) { localRotation_ = q; }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s) { localScale_ = s; }
    // Local rotation as Euler angles about z, then x, then y, each in [0, 360).
    Vector3 localEulerAngles() const;
    void setLocalEulerAngles(const Vector3& euler);

    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void setEulerAngles(const Vector3& euler);
    // World scale, ignoring any shear that rotated parents introduce.
    Vector3 lossyScale() const;

    Vector3 right() const;
    Vector3 up() const;
    Vector3 forward() const;

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 transformPoint(const Vector3& p) const;
    Vector3 inverseTransformPoint(const Vector3& p) const;
    Vector3 transformDirection(const Vector3& d) const;
    Vector3 inverseTransformDirection(const Vector3& d) const;

    // Rotates by Euler angles (z, then x, then y) about the object's own axes,
    // or about the world's.
    void rotate(const Vector3& euler, Space relativeTo = Space::Self);
    void rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    // Turns about a world point and a world axis, moving position and
    // orientation together.
    void rotateAround(const Vector3& point, const Vector3& axis, float angle);
    void translate(const Vector3& delta, Space relativeTo = Space::Self);
    void lookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up());

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, as engines do.
    void setParent(Transform* parent, bool worldPositionStays = true);
    // Grows whenever any transform gets a new parent, so whoever keeps note
    // of which transforms are roots can tell that its note may be stale.
    static std::uint64_t parentChanges();
    Transform& root();

    int childCount() const { return static_cast<int>(children_.size()); }
    // nullptr when out of range.
    Transform* getChild(int index) const;
    const std::vector<Transform*>& children() const { return children_.items(); }
    // A direct child by name, or a descendant by "Child/Grandchild" path;
    // inactive children included.
    Transform* find(std::string_view nameOrPath) const;
    bool isChildOf(const Transform& ancestor) const;

    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling();
    void setAsLastSibling();

private:
    friend class GameObject;
    friend class World;
    explicit Transform(ObjectHandle anchor) : Component(std::move(anchor)) { kind_ = ObjectKind::Transform; }
    void detachFromParent();

    Vector3 localPosition_{};
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    SlottedList<Transform, &childSlotOf> children_;
    std::size_t childSlot_ = static_cast<std::size_t>(-1);
    friend std::size_t& childSlotOf(Transform& child) { return child.childSlot_; }
};

}  // namespace arbook::engine
