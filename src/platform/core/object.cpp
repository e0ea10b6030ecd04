#include "platform/core/object.hpp"


#include <memory>
#include <string>

#include "platform/core/type_names.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

namespace {
int nextInstanceId = 0;
}

namespace detail {
void throwMissing(const std::type_info& expected, bool assigned) {
    std::string type(simpleTypeName(expected));
    if (assigned)
        throw MissingReferenceError("The object of type '" + type +
                                    "' has been destroyed but you are still trying to access it.");
    throw MissingReferenceError("The variable of type '" + type + "' has not been assigned.");
}
}  // namespace detail

Object::Object() : instanceId_(--nextInstanceId), anchor_(std::make_shared<detail::Anchor>()) {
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
