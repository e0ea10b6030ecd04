/*
 * Stores local position, rotation and scale, and works out world values by walking up the parents
 * on each read, so there is no cache to refresh. World setters convert through the parent and
 * write the local fields. A transform is linked both ways, by its own parent_ and by the parent's
 * children_ list, while a parentless object stands on its scene's root list; setParent and
 * setSiblingIndex keep these in step.
 */
#include "platform/core/transform.hpp"

#include <algorithm>
#include <atomic>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"

namespace arbook::engine {

namespace {
// Worlds may live on different threads (tests do that); the count is only a hint.
std::atomic<std::uint64_t> parentChangeCount{0};
}  // namespace

std::uint64_t Transform::parentChanges() { return parentChangeCount.load(std::memory_order_relaxed); }

Vector3 Transform::localEulerAngles() const { return localRotation_.eulerAngles(); }
void Transform::setLocalEulerAngles(const Vector3& euler) { localRotation_ = Quaternion::euler(euler); }

Vector3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().multiplyPoint3x4(localPosition_) : localPosition_;
}

// On an axis where an ancestor's scale is 0 the inverse maps to 0, so the local value there need
// not reproduce p.
void Transform::setPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->worldToLocalMatrix().multiplyPoint3x4(p) : p;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    // Each ancestor multiplies from the left, so the innermost rotation applies first; swapping
    // the operands would turn children about the wrong axes.
    for (Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

// World rotation is parent * local, so local is inverse(parent) * q.
void Transform::setRotation(const Quaternion& q) {
    localRotation_ = parent_ ? Quaternion::inverse(parent_->rotation()) * q : q;
}

Vector3 Transform::eulerAngles() const { return rotation().eulerAngles(); }
void Transform::setEulerAngles(const Vector3& euler) { setRotation(Quaternion::euler(euler)); }

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* t = parent_; t; t = t->parent_) s = Vector3::scale(t->localScale_, s);
    return s;
}

Vector3 Transform::right() const { return rotation() * Vector3::right(); }
Vector3 Transform::up() const { return rotation() * Vector3::up(); }
Vector3 Transform::forward() const { return rotation() * Vector3::forward(); }

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::trs(localPosition_, localRotation_, localScale_);
    for (Transform* t = parent_; t; t = t->parent_)
        m = Matrix4x4::trs(t->localPosition_, t->localRotation_, t->localScale_) * m;
    return m;
}

// Built level by level rather than by inverting the world matrix, so a level
// scaled to nothing on one axis (a flattened UI item) still maps the other
// axes: that axis maps to 0 instead of making the whole matrix singular.
Matrix4x4 Transform::worldToLocalMatrix() const {
    auto reciprocal = [](float s) { return s == 0.0f ? 0.0f : 1.0f / s; };
    Matrix4x4 m = Matrix4x4::identity();
    for (const Transform* t = this; t; t = t->parent_) {
        const Vector3 inverseScale(reciprocal(t->localScale_.x), reciprocal(t->localScale_.y),
                                   reciprocal(t->localScale_.z));
        // The inverse of one level's translate * rotate * scale, undone in reverse order.
        // Ancestors are appended on the right, so a world point passes through the outermost level
        // first.
        m = m * Matrix4x4::scale(inverseScale) * Matrix4x4::rotate(Quaternion::inverse(t->localRotation_)) *
            Matrix4x4::translate(-t->localPosition_);
    }
    return m;
}

Vector3 Transform::transformPoint(const Vector3& p) const { return localToWorldMatrix().multiplyPoint3x4(p); }
Vector3 Transform::inverseTransformPoint(const Vector3& p) const {
    return worldToLocalMatrix().multiplyPoint3x4(p);
}
Vector3 Transform::transformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::inverseTransformDirection(const Vector3& d) const {
    return Quaternion::inverse(rotation()) * d;
}

// Multiplying on the right turns about the object's own axes, on the left about the world's. The
// world case needs the full rotation and goes through setRotation to become local again.
void Transform::rotate(const Vector3& euler, Space relativeTo) {
    Quaternion q = Quaternion::euler(euler);
    if (relativeTo == Space::Self)
        localRotation_ = localRotation_ * q;
    else
        setRotation(q * rotation());
}

void Transform::rotate(const Vector3& axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self)
        localRotation_ = localRotation_ * Quaternion::angleAxis(angle, axis);
    else
        setRotation(Quaternion::angleAxis(angle, axis) * rotation());
}

// Swings the offset from the point, then turns the object by the same amount: at (2,0,0), half a
// turn about y around (1,0,0) makes the offset (-1,0,0) and the position (0,0,0).
void Transform::rotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::angleAxis(angle, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

// The delta is rotated but not scaled, so its length is in world units even under a scaled parent.
void Transform::translate(const Vector3& delta, Space relativeTo) {
    setPosition(position() + (relativeTo == Space::Self ? transformDirection(delta) : delta));
}

void Transform::lookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 forward = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (forward.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(forward, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Only unlinks the two sides. It neither adds the object to a root list nor counts a parent
// change; setParent does both for itself.
void Transform::detachFromParent() {
    if (!parent_) return;
    parent_->children_.remove(this);
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A parent inside this object's own subtree would make a cycle.
    for (Transform* t = parent; t; t = t->parent_)
        if (t == this) return;
    GameObject& self = gameObject();
    // The world pose has to be read before parent_ changes, as it is derived from the old chain.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    // A transform leaves the one list that holds it before joining another, because its place is
    // stored in a single slot per list kind.
    if (parent_)
        detachFromParent();
    else if (self.scene_)
        self.scene_->removeRoot(&self);

    parent_ = parent;
    parentChangeCount.fetch_add(1, std::memory_order_relaxed);
    if (parent) {
        parent->children_.pushBack(this);
    } else if (self.scene_) {
        self.scene_->addRoot(&self);
    }
    // The subtree follows its new parent into the parent's scene.
    if (parent && parent->gameObject().scene_ != self.scene_) {
        Scene* scene = parent->gameObject().scene_;
        // Walks the subtree with its own stack rather than by recursion, so a deep tree doesn't
        // use up the call stack.
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject().scene_ = scene;
            for (Transform* c : t->children_.items()) stack.push_back(c);
        }
    }
    // Without this the local values stay, and the object shifts with its new parent.
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
        // World scale 2 under a parent of 4 gives local 0.5; under a parent of 0 no local value
        // could restore it, so the world scale is taken as it is.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
    }
    // Comes last, when parent and scene are both settled.
    self.refreshActive();
}

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_.items()[static_cast<std::size_t>(index)];
}

// Takes one path part per round, and the first child with that name wins with no going back: if
// two children are called "A" and only the second has a "B", "A/B" finds nothing. An empty path
// gives null; "A/" gives "A".
Transform* Transform::find(std::string_view nameOrPath) const {
    const Transform* t = this;
    while (!nameOrPath.empty()) {
        auto slash = nameOrPath.find('/');
        std::string_view part = nameOrPath.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_.items())
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        nameOrPath.remove_prefix(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

// Starts at this transform, so it counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

// Gives 0 for an unlisted object as well as for the first one.
int Transform::siblingIndex() const {
    if (parent_) {
        const std::size_t index = parent_->children_.indexOf(this);
        return index == decltype(children_)::notListed ? 0 : static_cast<int>(index);
    }
    if (const Scene* scene = gameObject().scene()) return std::max(0, scene->rootIndexOf(&gameObject()));
    return 0;
}

// The object is taken out first, so the index counts among the others: in A, B, C, moving A to 1
// gives B, A, C. Clamping after the removal makes the largest index the end of the list.
void Transform::setSiblingIndex(int index) {
    if (parent_) {
        auto& list = parent_->children_;
        list.remove(this);
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(this, static_cast<std::size_t>(index));
    } else if (Scene* scene = gameObject().scene()) {
        scene->removeRoot(&gameObject());
        index = std::clamp(index, 0, scene->rootCount());
        scene->addRoot(&gameObject(), index);
    }
}

void Transform::setAsFirstSibling() { setSiblingIndex(0); }
// Any index past the end will do, as setSiblingIndex clamps it.
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

}  // namespace arbook::engine
