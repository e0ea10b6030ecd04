/*
 * Keeps a component's settings in a real copy of it and moves them either way with
 * ComponentExtensions::transfer. fromComponent puts the Preset and the copy side by side on one
 * holder and stores the copy in _component, which the other methods read. ApplyTo copies out of it
 * and UpdateFrom copies into it, both gated by CanBeAppliedTo; Free ends the cycle by dropping the
 * reference.
 */
#include "presets/Preset.hpp"

#include <stdexcept>
#include <typeinfo>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/scene.hpp"

namespace arbook {

using namespace engine;

Preset& Preset::fromComponent(Component& component) {
    const TypeInfo* type = TypeRegistry::instance().findFor(component);
    // Checked before the holder is made, so a type that cannot be created throws without leaving
    // an object behind.
    if (!type || !type->canCreate())
        throw std::invalid_argument(std::string(component.typeName()) +
                                    " is not a component type the engine can make");
    GameObject& holder = GameObject::create("tmp_" + std::to_string(std::abs(component.instanceId())));
    Preset& preset = SceneObjectExtensions::GetOrCreateComponent<Preset>(holder);
    // Added while the holder is active: the copy wakes and enables here, and
    // never starts, since the holder goes inactive below.
    Component* copy = SceneObjectExtensions::GetOrCreateComponent(holder, *type);
    ComponentExtensions::transfer(*copy, component, true);
    preset.setTargetComponent(copy);
    holder.setActive(false);
    return preset;
}

const TypeInfo* Preset::ComponentType() const {
    Component* copy = _component.get();
    return copy ? TypeRegistry::instance().findFor(*copy) : nullptr;
}

bool Preset::CanBeAppliedTo(Object* target) const {
    if (!target || !target->handle()->object) return false;
    Component* copy = _component.get();
    if (!copy) return false;
    // Runtime types must match exactly: a copy of a base type is refused for a derived component,
    // the same test transfer makes.
    return typeid(*target) == typeid(*copy);
}

bool Preset::ApplyTo(Object* target) {
    auto* component = dynamic_cast<Component*>(target);
    if (!component) return false;
    if (!CanBeAppliedTo(component)) return false;
    ComponentExtensions::transfer(*component, *_component.get(), true);
    return true;
}

// Stops at the first refusal, and the targets before it keep their new values; an empty span gives
// true.
bool Preset::ApplyTo(std::span<Object* const> targets) {
    for (Object* target : targets)
        if (!ApplyTo(target)) return false;
    return true;
}

bool Preset::UpdateFrom(Component* component) {
    if (!_component) return false;
    if (!CanBeAppliedTo(component)) return false;
    ComponentExtensions::transfer(*_component.get(), *component, true);
    return true;
}

// False has two meanings: there was no copy, or the holder has no scene or an unnamed one and is
// not destroyed. In the second case the reference is dropped all the same.
bool Preset::Free() {
    Component* copy = _component.get();
    if (!copy) return false;
    GameObject& holder = copy->gameObject();
    const Scene* scene = holder.scene();
    const bool named = scene && !scene->name().empty();
    if (named) Object::destroy(&holder);
    _component.reset();
    return named;
}

std::string Preset::GetTargetFullTypeName() const {
    const TypeInfo* type = ComponentType();
    return type ? type->fullName() : std::string();
}

std::string Preset::GetTargetTypeName() const {
    const TypeInfo* type = ComponentType();
    return type ? type->simpleName() : std::string();
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::Preset) {
    using arbook::Preset;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("_component", &Preset::_component, HiddenInEditor)
        .property("TargetComponent", &Preset::TargetComponent, &Preset::setTargetComponent, HiddenInEditor)
        .method("Free", &Preset::Free)
        .method("GetTargetFullTypeName", &Preset::GetTargetFullTypeName)
        .method("GetTargetTypeName", &Preset::GetTargetTypeName);
}
