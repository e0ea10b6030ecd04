// Registers the engine's own object types and plugs reflection into the core:
// components by type name, and routines returned by methods called by name.
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/transform.hpp"

namespace arbook::engine {
namespace {

// Makes a component from its registered type name. The caller owns the result; null means the name
// is unknown, can't be created or is no component.
std::unique_ptr<Component> makeComponent(std::string_view typeName) {
    const TypeInfo* type = TypeRegistry::instance().findByName(typeName);
    if (!type || !type->canCreate()) return nullptr;
    const TypeInfo* component = TypeRegistry::instance().find<Component>();
    // Tested before create(), so that no object of an unrelated type is constructed just to be
    // thrown away.
    if (!component || !type->isA(component)) return nullptr;
    std::unique_ptr<Object> made = type->create();
    auto* c = asComponent(made.get());
    if (!c) return nullptr;
    // Ownership is let go only after the cast has succeeded; on the earlier return `made` still
    // frees the object.
    made.release();
    return std::unique_ptr<Component>(c);
}

bool isOfType(const Component& c, std::string_view typeName) {
    const TypeInfo* wanted = TypeRegistry::instance().findByName(typeName);
    const TypeInfo* actual = TypeRegistry::instance().findFor(c);
    // With both types registered, a derived type also matches the names of its bases. If either is
    // unregistered, only the exact type name matches.
    if (!wanted || !actual) return c.typeName() == typeName;
    return actual->isA(wanted);
}

// A routine returned by a method called through scene wiring runs on the
// behaviour it was called on.
void startOn(Object& target, Routine&& routine) {
    // The target is known only as an Object, so its real type is checked at run time.
    // startCoroutine may still refuse the routine if the object is inactive.
    if (auto* behaviour = dynamic_cast<Behaviour*>(&target)) {
        behaviour->startCoroutine(std::move(routine));
        return;
    }
    Log::error("a routine returned by " + std::string(target.typeName()) +
               " can only run on a behaviour; it was stopped after its first step");
}

// The constant exists for its initialiser, which sets the hooks while globals are being
// initialised. The order across source files isn't fixed, so other global initialisers can't count
// on them.
const bool installed = [] {
    setComponentFactory(&makeComponent, &isOfType);
    setRoutineStarter(&startOn);
    return true;
}();

}  // namespace
}  // namespace arbook::engine

// Has no properties, but makeComponent looks this entry up and returns null for every name without
// it.
ARBOOK_REGISTER(arbook::engine::Component) { t.component(); }
ARBOOK_REGISTER(arbook::engine::Behaviour) {
    // Writing "enabled" by name goes through setEnabled, so the world is told just as for a direct
    // call.
    t.component().base<arbook::engine::Component>().property("enabled", &arbook::engine::Behaviour::enabled,
                                                             &arbook::engine::Behaviour::setEnabled);
}
ARBOOK_REGISTER(arbook::engine::Transform) {
    using arbook::engine::Transform;
    // The base link is what lets isA() reach Component. childCount is given a getter alone.
    t.component()
        .base<arbook::engine::Component>()
        .property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
        .property("localRotation", &Transform::localRotation, &Transform::setLocalRotation)
        .property("localScale", &Transform::localScale, &Transform::setLocalScale)
        .property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles)
        .property("position", &Transform::position, &Transform::setPosition)
        .property("childCount", &Transform::childCount);
}
ARBOOK_REGISTER(arbook::engine::GameObject) {
    using arbook::engine::GameObject;
    // Registered as an object without the Component base, so makeComponent doesn't produce one.
    // Both properties have only getters; the active state is changed through SetActive.
    t.object()
        .property("activeSelf", &GameObject::activeSelf)
        .property("activeInHierarchy", &GameObject::activeInHierarchy)
        .method("SetActive", &GameObject::setActive);
}
