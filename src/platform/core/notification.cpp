/*
 * Builds the label that names a handler in error lines, copying the text so it can outlast the
 * owner.
 */
#include "platform/core/notification.hpp"

#include "platform/core/component.hpp"

namespace arbook::engine {

HandlerLabel labelFor(const Object* owner, std::string_view operation) {
    HandlerLabel label;
    label.operation = std::string(operation);
    // Without an owner only the operation is filled in.
    if (!owner) return label;
    label.componentType = std::string(owner->typeName());
    if (auto* component = dynamic_cast<const Component*>(owner))
        label.objectName = component->objectPath();
    else
        label.objectName = owner->name();
    return label;
}

}  // namespace arbook::engine
