/*
 * Calls the method an animation event names on the components of one object. The event's argument
 * is first turned into an optional reflection value, then each component's registered type is
 * searched for a fitting overload, which is invoked through the call boundary. A warning is logged
 * when no component had one.
 */
#include "platform/anim/animation_event_delivery.hpp"

#include <span>
#include <variant>

#include "platform/anim/animation_clip.hpp"
#include "platform/core/call_boundary.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"

namespace arbook::engine {

namespace {

std::optional<Value> argumentOf(const AnimationEvent& event) {
    return std::visit(
        [](const auto& a) -> std::optional<Value> {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::monostate>)
                return std::nullopt;
            else
                return Value(a);
        },
        event.argument);
}

// The overload the event reaches on this type, or null.
const MethodInfo* receiverOn(const TypeInfo& type, const AnimationEvent& event,
                             const std::optional<Value>& argument) {
    // A false result from checkArgument means the argument fits. One-parameter overloads are tried
    // first, so a parameterless one is the fallback when none of them accepts the value.
    const auto candidates = type.findMethods(event.functionName);
    if (argument)
        for (const MethodInfo* m : candidates)
            if (m->arity == 1 && !m->checkArgument(*argument)) return m;
    for (const MethodInfo* m : candidates)
        if (m->arity == 0) return m;
    return nullptr;
}

}  // namespace

int deliverAnimationEvent(GameObject& target, const AnimationEvent& event) {
    const std::optional<Value> argument = argumentOf(event);
    // A receiver may add or remove components: the list is taken first.
    std::vector<ObjectHandle> components;
    for (const auto& c : target.components()) components.push_back(c->handle());
    int delivered = 0;
    for (const ObjectHandle& handle : components) {
        // A receiver called earlier in this loop may have destroyed this component; its handle
        // then holds no object and is skipped.
        auto* component = handle->object ? dynamic_cast<Component*>(handle->object) : nullptr;
        if (!component) continue;
        const TypeInfo* type = TypeRegistry::instance().findFor(*component);
        const MethodInfo* method = type ? receiverOn(*type, event, argument) : nullptr;
        if (!method) continue;
        // Counted before the call, so the result tells how many receivers were found, whatever
        // happens inside them.
        ++delivered;
        guardedCall(component, event.functionName, [&] {
            std::span<const Value> args;
            // receiverOn picks a one-parameter method only when there is an argument, so the
            // dereference always has a value. The span points at that local, which outlives the
            // call.
            if (method->arity == 1) args = std::span<const Value>(&*argument, 1);
            method->invoke(component, args);
        });
    }
    if (delivered == 0)
        Log::warning("'" + event.functionName +
                     "' AnimationEvent has no receiver! Are you missing a component?");
    return delivered;
}

}  // namespace arbook::engine
