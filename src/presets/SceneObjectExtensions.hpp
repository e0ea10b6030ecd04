#pragma once
// The component of a type on a scene object, added when there is none.
#include "platform/core/fwd.hpp"
#include "platform/core/game_object.hpp"

namespace arbook {

class SceneObjectExtensions {
public:
    // Null when `type` is not a component type the engine can make.
    static engine::Component* GetOrCreateComponent(engine::GameObject& target, const engine::TypeInfo& type);

    template <class T>
    static T& GetOrCreateComponent(engine::GameObject& target) {
        if (T* found = target.getComponent<T>()) return *found;
        return target.addComponent<T>();
    }
};

}  // namespace arbook
