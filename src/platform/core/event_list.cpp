/*
 * Turns a target object and a method name into a callable reflected method when a listener is
 * wired, then calls it when the event runs. addWired() and forEachWiredTarget() both go through
 * resolve() and keep its result in the listener, so runWired() needs no lookup by name. Both build
 * a new vector and then swap it in, so a run in progress keeps iterating over the one it started
 * with.
 */
#include "platform/core/event_list.hpp"

#include <span>
#include <typeindex>

#include "platform/core/call_boundary.hpp"
#include "platform/core/reflection.hpp"

namespace arbook::engine {

namespace {

// A null method means failure, with the reason in error. The type can be set even then: it is null
// only when the target's type is not registered.
struct Resolution {
    const MethodInfo* method = nullptr;
    const TypeInfo* type = nullptr;
    std::string error;
};

// Picks the overload the wiring means: with a constant, a one-argument method
// that takes it; without one, a method taking the event's argument, else one
// taking none.
Resolution resolve(const Object& target, std::string_view methodName, const std::optional<Value>& argument,
                   const std::type_info* eventType) {
    Resolution r;
    std::string typeName(target.typeName());
    std::string what = "cannot wire " + typeName + "." + std::string(methodName) + ": ";
    r.type = TypeRegistry::instance().findFor(target);
    if (!r.type) {
        r.error = what + typeName + " is not a registered type";
        return r;
    }
    auto candidates = r.type->findMethods(methodName);
    if (candidates.empty()) {
        r.error = what + typeName + " has no such method";
        return r;
    }
    if (argument) {
        // Only the first refusal is kept, so with several one-argument overloads the error
        // explains the earliest one tried. A method without parameters is never chosen here, since
        // the constant would be lost.
        std::optional<std::string> refusal;
        for (const MethodInfo* m : candidates) {
            if (m->arity != 1) continue;
            auto check = m->checkArgument(*argument);
            if (!check) {
                r.method = m;
                return r;
            }
            if (!refusal) refusal = check;
        }
        r.error = what + (refusal ? *refusal : "the method takes no argument");
        return r;
    }
    // The match is exact, with no conversion: an EventList<int> passes over a method taking float
    // and falls through to an overload without parameters, if there is one.
    if (eventType)
        for (const MethodInfo* m : candidates)
            if (m->arity == 1 && m->parameterType == std::type_index(*eventType)) {
                r.method = m;
                return r;
            }
    for (const MethodInfo* m : candidates)
        if (m->arity == 0) {
            r.method = m;
            return r;
        }
    const MethodInfo* first = candidates.front();
    r.error = what + (eventType ? "its parameter (" + first->parameterTypeName +
                                      ") does not take the event's argument"
                                : "it needs an argument and the event has none");
    return r;
}

// typeid on a reference to a polymorphic object gives its dynamic type, which is what resolvedOn
// is compared with.
std::type_index typeOf(const Object& object) { return std::type_index(typeid(object)); }

}  // namespace

std::optional<std::string> EventListBase::addWired(ObjectHandle target, std::string_view method,
                                                   std::optional<Value> argument) {
    Object* object = target ? target->object : nullptr;
    if (!object) return "cannot wire " + std::string(method) + ": the target is missing";
    Resolution r = resolve(*object, method, argument, argumentType());
    if (!r.method) return r.error;
    auto next = wired_ ? std::make_shared<std::vector<WiredListener>>(*wired_)
                       : std::make_shared<std::vector<WiredListener>>();
    next->push_back(
        WiredListener{std::move(target), std::string(method), std::move(argument), r.method, r.type});
    wired_ = std::move(next);
    return std::nullopt;
}

// The shared empty vector lets this return a reference when nothing is wired. Don't hold the
// reference across a change to the list, which may free the vector behind it.
const std::vector<WiredListener>& EventListBase::wired() const {
    static const std::vector<WiredListener> none;
    return wired_ ? *wired_ : none;
}

// Copies of an event list share one vector until one of them changes. Visiting a fresh copy keeps
// a remapped target from showing up in the list it was copied from.
void EventListBase::forEachWiredTarget(const std::function<void(ObjectHandle&)>& visit) {
    if (!wired_) return;
    auto next = std::make_shared<std::vector<WiredListener>>(*wired_);
    for (WiredListener& w : *next) {
        visit(w.target);
        Object* object = w.target ? w.target->object : nullptr;
        // A missing target keeps its earlier resolution, and one of the same type can reuse it.
        if (!object || (w.resolvedOn && w.resolvedOn->type() == typeOf(*object))) continue;
        Resolution r = resolve(*object, w.method, w.argument, argumentType());
        // An unresolvable listener stays, and says why each time it runs.
        w.resolved = r.method;
        w.resolvedOn = r.type;
    }
    wired_ = std::move(next);
}

void EventListBase::runWired(const std::vector<WiredListener>& listeners,
                             const std::function<const Value&()>* eventArgument) {
    for (const WiredListener& w : listeners) {
        Object* object = w.target ? w.target->object : nullptr;
        if (!object) continue;
        // Copied: the listener may destroy its own object before it fails.
        std::string type(object->typeName());
        std::string name = object->name();
        guardedCall(type, w.method, name, [&] {
            // The method was looked up for one exact type, so it must not be invoked on an object
            // of another. Throwing inside the guarded call turns the mismatch into an error line
            // for this listener alone.
            if (!w.resolved || !w.resolvedOn || w.resolvedOn->type() != typeOf(*object))
                throw ConversionError(type + " has no method " + w.method + " that this event can call");
            // Stays empty for a method without parameters, so the event's value is not even
            // converted for it. Otherwise the span points at the listener's constant or at the
            // value cached by invoke(), and both outlive the call.
            std::span<const Value> args;
            if (w.resolved->arity == 1) {
                if (w.argument)
                    args = std::span<const Value>(&*w.argument, 1);
                else if (eventArgument)
                    args = std::span<const Value>(&(*eventArgument)(), 1);
            }
            w.resolved->invoke(object, args);
        });
    }
}

}  // namespace arbook::engine
