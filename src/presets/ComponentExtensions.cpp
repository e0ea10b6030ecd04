#include "presets/ComponentExtensions.hpp"

#include <exception>
#include <typeinfo>

#include "platform/core/component.hpp"
#include "platform/core/log.hpp"

namespace arbook {

using namespace engine;

const std::map<std::string, std::string> ComponentExtensions::exceptions = {
    {"material", "sharedMaterial"},
    {"materials", "sharedMaterials"},
    {"mesh", "sharedMesh"},
};

bool ComponentExtensions::transfer(Component& comp, Component& other, bool considerBaseClasses) {
    if (typeid(comp) != typeid(other)) return false;
    const TypeInfo* type = TypeRegistry::instance().findFor(comp);
    if (!type) return true;  // nothing registered, nothing to copy
    const auto members = type->fields(considerBaseClasses ? Scope::WithBases : Scope::Declared);
    for (const FieldInfo* property : members) {
        // Public instance members only: a private one is the component's own
        // run-time state (a gravity camera's start pose), not a setting.
        if (!property->isProperty || !property->writable || !property->isPublic) continue;
        try {
            if (HasAnnotation<ObsoleteAttribute>(*property) ||
                HasAnnotation<EditorBrowsableAttribute>(*property))
                continue;
            const FieldInfo* copied = property;
            if (auto mapped = exceptions.find(property->name); mapped != exceptions.end()) {
                copied = type->findField(mapped->second);
                if (!copied)
                    throw std::runtime_error(type->simpleName() + " has no property \"" + mapped->second +
                                             "\"");
            }
            copied->set(&comp, copied->get(static_cast<const Component*>(&other)));
        } catch (const std::exception& e) {
            Log::info(e.what());
        }
    }
    for (const FieldInfo* field : members) {
        // Event lists are wiring, not values; const fields cannot be set.
        if (field->isProperty || field->isEventList || !field->writable || !field->isPublic) continue;
        field->set(&comp, field->get(static_cast<const Component*>(&other)));
    }
    return true;
}

}  // namespace arbook
