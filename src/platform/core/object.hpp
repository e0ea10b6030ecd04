#pragma once
// Engine objects and the non-owning references that point at them.
//
// Every engine object (scene object, component, asset) owns a small anchor that
// its references share. Destroying the object clears the anchor, so every
// reference to it reads as missing from then on; testing a reference is a
// pointer check and never fails. Using a missing reference throws
// MissingReferenceError, which the call boundary turns into one log line.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/core/errors.hpp"

namespace arbook::engine {

class Object;

namespace detail {
struct Anchor {
    Object* object = nullptr;
};
// Throws MissingReferenceError; `assigned` tells a destroyed target from a
// reference that was never set, `source` is the reference that was used.
[[noreturn]] void throwMissing(const std::type_info& expected, bool assigned, const void* source);
}  // namespace detail

using ObjectHandle = std::shared_ptr<detail::Anchor>;

// The engine's own kinds of object, kept in the object itself: creating and
// destroying objects asks for every component whether it is a behaviour, and
// a dynamic cast costs more than the rest of that work.
enum class ObjectKind : std::uint8_t { Other, GameObject, Component, Behaviour, Transform };

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the process; negative for objects made at run time, as engines
    // do, so names built from it use its absolute value.
    int instanceId() const { return instanceId_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    const ObjectHandle& handle() const { return anchor_; }
    // The type's registered simple name (or its C++ name when unregistered).
    std::string_view typeName() const;

    // Deferred destruction: the object stays present and usable until the end
    // of the frame. Destroying a missing object does nothing.
    static void destroy(Object* object);
    static void destroyImmediate(Object* object);

    bool isMarkedForDestruction() const { return markedForDestruction_; }

    // The most derived of the engine's kinds this object is (a behaviour is
    // a component too, and so is a transform).
    ObjectKind objectKind() const { return kind_; }
    bool isComponent() const { return kind_ >= ObjectKind::Component; }

    // A world service that keeps state for this object stores a non-zero mark
    // here (the tween engine keeps the head of the object's tween list in it);
    // the world tells its destruction listeners when a marked object goes, so
    // the service needs no per-frame check of whether its objects still exist.
    std::uint32_t destructionMark() const { return destructionMark_; }
    void setDestructionMark(std::uint32_t mark) { destructionMark_ = mark; }

protected:
    // Points the given anchor at this object; the world makes the anchors of
    // a scene object and its transform in one allocation.
    explicit Object(ObjectHandle anchor);
    // Called by the engine when the object's storage is about to go away.
    void releaseAnchor() { anchor_->object = nullptr; }
    friend class World;
    bool markedForDestruction_ = false;
    // Set by the constructors of the engine's kinds, most derived last.
    ObjectKind kind_ = ObjectKind::Other;

private:
    std::uint32_t destructionMark_ = 0;
    int instanceId_;
    std::string name_;
    ObjectHandle anchor_;
};

// A non-owning reference to an engine object of type T (or derived).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : anchor_(object ? object->handle() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : anchor_(other.handle()) {}

    // Adopts an untyped handle; the caller has checked the type.
    static Ref fromHandle(ObjectHandle handle) {
        Ref r;
        r.anchor_ = std::move(handle);
        return r;
    }

    T* get() const { return anchor_ && anchor_->object ? static_cast<T*>(anchor_->object) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    bool isMissing() const { return get() == nullptr; }

    T& operator*() const { return checked(); }
    T* operator->() const { return &checked(); }
    T& checked() const {
        T* p = get();
        if (!p) detail::throwMissing(typeid(T), anchor_ != nullptr, this);
        return *p;
    }

    const ObjectHandle& handle() const { return anchor_; }
    void reset() { anchor_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    ObjectHandle anchor_;
};

}  // namespace arbook::engine
