#pragma once
// A snapshot of a component's settings: a copy of the component on an
// inactive holder object "tmp_<id>", from which the values are applied to
// other components of the same runtime type, refreshed, and finally released.
// Once released, every operation that needs the copy answers false, null or
// the empty string without touching it.
#include <cstdlib>
#include <span>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"
#include "presets/ComponentExtensions.hpp"
#include "presets/SceneObjectExtensions.hpp"

namespace arbook {

class Preset : public engine::Behaviour {
public:
    engine::Ref<engine::Component> _component;

    // The copy's runtime type; null without a copy.
    virtual const engine::TypeInfo* ComponentType() const;
    virtual engine::Ref<engine::Component> TargetComponent() const { return _component; }
    virtual void setTargetComponent(engine::Ref<engine::Component> component) {
        _component = std::move(component);
    }
    virtual bool ApplyTo(engine::Object* target);
    virtual bool ApplyTo(std::span<engine::Object* const> targets);
    virtual bool UpdateFrom(engine::Component* component);
    virtual bool Free();
    virtual bool CanBeAppliedTo(engine::Object* target) const;
    virtual std::string GetTargetFullTypeName() const;
    virtual std::string GetTargetTypeName() const;

    // The copy has the runtime type of `component`, so a preset made through
    // a base type still holds the exact type.
    template <class T>
    static Preset& From(T& component) {
        return fromComponent(component);
    }
    static Preset& fromComponent(engine::Component& component);

private:
};

}  // namespace arbook
