#pragma once
// Lookups that a behaviour relies on: a missing child or component fails the
// way a missing reference does, with the engine's own message, so the call
// boundary ends the operation with one error line and the app goes on.
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/type_names.hpp"

namespace arbook::engine {

// The child at `index` of `parent`'s transform.
inline GameObject& requireChild(const GameObject& parent, int index) {
    Transform* child = parent.transform().getChild(index);
    if (!child) throw MissingReferenceError("Transform child out of bounds");
    return child->gameObject();
}

// The first component of type T on `object`.
template <class T>
T& requireComponent(const GameObject& object) {
    T* component = object.getComponent<T>();
    if (!component)
        throw MissingReferenceError("There is no '" + std::string(simpleTypeName(typeid(T))) +
                                    "' attached to the \"" + object.name() + "\" game object");
    return *component;
}

}  // namespace arbook::engine
