/*
 * Ties an object's lifetime to the anchor its references share. Construction points the anchor at
 * the object and destruction clears it, so a reference that outlives its target finds null instead
 * of a stale address. Using such a reference ends in throwMissing, which raises an error worded by
 * whether the reference ever had an anchor. Requests to destroy an object go to the current world
 * and do nothing when there is none.
 */
#include "platform/core/object.hpp"

#include <memory>
#include <string>

#include "platform/core/type_names.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

namespace {
// Decremented before use, so the first object gets -1 and the second -2.
int nextInstanceId = 0;
}

namespace detail {
void throwMissing(const std::type_info& expected, bool assigned, const void* source) {
    throw MissingReferenceError(std::string(simpleTypeName(expected)), assigned, source);
}
}  // namespace detail

namespace {
std::string missingMessage(const std::string& type, bool assigned, const std::string& field) {
    if (assigned)
        return "The object of type '" + type + "'" + (field.empty() ? "" : " in " + field) +
               " has been destroyed but you are still trying to access it.";
    return "The variable " + (field.empty() ? "" : field + " ") + "of type '" + type +
           "' has not been assigned.";
}
}  // namespace

MissingReferenceError::MissingReferenceError(std::string referenceType, bool assigned, const void* source)
    : std::runtime_error(missingMessage(referenceType, assigned, {})),
      referenceType_(std::move(referenceType)),
      assigned_(assigned),
      source_(source) {}

// The constructor builds its message without a field name; this rebuilds it for a caller that
// knows the field.
std::string MissingReferenceError::describe(const std::string& field) const {
    if (!source_ || field.empty()) return what();
    return missingMessage(referenceType_, assigned_, field);
}

Object::Object() : instanceId_(--nextInstanceId), anchor_(std::make_shared<detail::Anchor>()) {
    anchor_->object = this;
}

// The anchor must not be null, since it is written through at once.
Object::Object(ObjectHandle anchor) : instanceId_(--nextInstanceId), anchor_(std::move(anchor)) {
    anchor_->object = this;
}

Object::~Object() { anchor_->object = nullptr; }

std::string_view Object::typeName() const { return simpleTypeName(typeid(*this)); }

void Object::destroy(Object* object) {
    if (!object) return;
    if (auto* world = World::tryCurrent()) world->destroy(object);
}

void Object::destroyImmediate(Object* object) {
    if (!object) return;
    if (auto* world = World::tryCurrent()) world->destroyImmediate(object);
}

}  // namespace arbook::engine
