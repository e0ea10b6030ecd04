/*
 * Returns the first component whose registered type is the requested one or derives from it, and
 * otherwise adds one by the type's full name.
 */
#include "presets/SceneObjectExtensions.hpp"
#include "platform/core/reflection_registry.hpp"

namespace arbook {

using namespace engine;

Component* SceneObjectExtensions::GetOrCreateComponent(GameObject& target, const TypeInfo& type) {
    for (Component* component : target.getComponents<Component>()) {
        const TypeInfo* own = TypeRegistry::instance().findFor(*component);
        if (own && own->isA(&type)) return component;
    }
    return target.addComponent(type.fullName());
}

}  // namespace arbook
