#pragma once
// Event lists: what a button, a slider or a menu calls when something happens.
//
// Two kinds of listener, run in this order on invoke():
//   wired     set up by the scene loader: a target object, a method name found
//             through reflection, and optionally a constant argument. A wired
//             listener whose target was destroyed is skipped without a word.
//   run-time  functions added by code with addListener(); each copy added runs.
// Listeners added or removed while the list runs take effect on the next
// invoke. Every call goes through the call boundary, so a failing listener
// costs one error line and the rest still run.
//
// EventList<> carries no argument, EventList<T> one T (any reflected type).
// A wired one-argument method gets its constant argument, or, without one, the
// event's T; it must then take exactly T.
//
// Copies carry every listener; the template copier points wired targets at
// the copied objects through forEachWiredTarget().
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/fwd.hpp"
#include "platform/core/object.hpp"
#include "platform/core/reflection_traits.hpp"
#include "platform/core/type_names.hpp"
#include "platform/core/value.hpp"

namespace arbook::engine {

class MethodInfo;
class TypeInfo;

using ListenerId = std::uint64_t;

struct WiredListener {
    ObjectHandle target;
    std::string method;
    std::optional<Value> argument;
    const MethodInfo* resolved = nullptr;
    // The target's dynamic type the method was resolved on.
    const TypeInfo* resolvedOn = nullptr;
};

// What the scene loader and the template copier see of any event list.
class EventListBase {
public:
    virtual ~EventListBase() = default;

    // Wires target's `method` (searched on its dynamic type and its bases).
    // Returns why not when the target is missing or not registered, the method
    // is unknown, or its parameter cannot take the argument; nothing is added
    // then.
    std::optional<std::string> addWired(ObjectHandle target, std::string_view method,
                                        std::optional<Value> argument = std::nullopt);
    std::size_t wiredCount() const { return wired_ ? wired_->size() : 0; }
    const std::vector<WiredListener>& wired() const;
    void clearWired() { wired_.reset(); }
    // Lets a remapper swap each wired target; methods are resolved again on
    // a target of another type.
    void forEachWiredTarget(const std::function<void(ObjectHandle&)>& visit);

    // Run-time listeners only; wired ones stay.
    virtual void removeAllListeners() = 0;
    // Run-time listeners only; see wiredCount().
    virtual std::size_t listenerCount() const = 0;
    // The event's argument type as reflection names it; empty for EventList<>.
    virtual std::string argumentTypeName() const = 0;

    // Names plain run-time listeners in error lines ("Button.onClick"); the
    // scene loader sets it when it knows the owning member.
    void setLabel(std::string label) { label_ = std::make_shared<const std::string>(std::move(label)); }
    std::string_view label() const {
        return label_ ? std::string_view(*label_) : std::string_view("EventList");
    }

protected:
    EventListBase() = default;
    EventListBase(const EventListBase&) = default;
    EventListBase& operator=(const EventListBase&) = default;
    EventListBase(EventListBase&&) = default;
    EventListBase& operator=(EventListBase&&) = default;

    using Wired = std::shared_ptr<const std::vector<WiredListener>>;
    // Null when the event carries no argument.
    virtual const std::type_info* argumentType() const = 0;
    // Runs a snapshot; `eventArgument` gives the event's value on demand.
    static void runWired(const std::vector<WiredListener>& listeners,
                         const std::function<const Value&()>* eventArgument);

    // Both lists are copy-on-write, so invoke() works on a snapshot that stays
    // valid even if a listener destroys the list's owner.
    Wired wired_;
    std::shared_ptr<const std::string> label_;
};

template <class... Args>
class EventList : public EventListBase {
    static_assert(sizeof...(Args) <= 1, "an event carries at most one argument");
    static_assert((ReflectedValue<Args> && ...), "the event's argument type has no ValueTraits");

public:
    using Listener = std::function<void(const Args&...)>;

    ListenerId addListener(Listener listener) {
        return add(Entry{0, std::make_shared<const Listener>(std::move(listener)), {}, {}, {}});
    }

    // Calls owner->method through a non-owning reference: once the owner is
    // destroyed the call fails with MissingReferenceError inside the call
    // boundary, naming `operation` when given.
    template <class C, class M>
    requires std::is_base_of_v<Object, C> && std::is_member_function_pointer_v<M> &&
        std::invocable<M, C&, const Args&...>
            ListenerId addListener(C* owner, M method, std::string operation = {}) {
        Ref<C> ref(owner);
        auto call = [ref, method](const Args&... args) { std::invoke(method, ref.checked(), args...); };
        std::string type(owner ? owner->typeName() : simpleTypeName(typeid(C)));
        std::string name = owner ? owner->name() : std::string();
        return add(Entry{0, std::make_shared<const Listener>(std::move(call)), std::move(type),
                         std::move(operation), std::move(name)});
    }

    // Removes that one listener; false when it is not (or no longer) there.
    bool removeListener(ListenerId id) {
        if (!runtime_) return false;
        auto next = std::make_shared<std::vector<Entry>>(*runtime_);
        auto it = std::find_if(next->begin(), next->end(), [id](const Entry& e) { return e.id == id; });
        if (it == next->end()) return false;
        next->erase(it);
        runtime_ = std::move(next);
        return true;
    }

    void removeAllListeners() override { runtime_.reset(); }
    std::size_t listenerCount() const override { return runtime_ ? runtime_->size() : 0; }

    std::string argumentTypeName() const override {
        if constexpr (sizeof...(Args) == 0)
            return {};
        else
            return (ValueTraits<Args>::typeName(), ...);
    }

    void invoke(const Args&... args) const {
        // Snapshots first: a listener may change this list or destroy it.
        Wired wired = wired_;
        Runtime runtime = runtime_;
        std::shared_ptr<const std::string> label = label_;
        if (wired && !wired->empty()) {
            if constexpr (sizeof...(Args) == 0) {
                runWired(*wired, nullptr);
            } else {
                std::optional<Value> converted;
                std::function<const Value&()> eventArgument = [&]() -> const Value& {
                    if (!converted) converted = (ValueTraits<Args>::toValue(args), ...);
                    return *converted;
                };
                runWired(*wired, &eventArgument);
            }
        }
        if (!runtime) return;
        for (const Entry& entry : *runtime) {
            if (entry.type.empty())
                guardedCall(label ? std::string_view(*label) : std::string_view("EventList"), {}, {},
                            [&] { (*entry.listener)(args...); });
            else
                guardedCall(entry.type, entry.operation, entry.objectName,
                            [&] { (*entry.listener)(args...); });
        }
    }

protected:
    const std::type_info* argumentType() const override {
        if constexpr (sizeof...(Args) == 0)
            return nullptr;
        else
            return (&typeid(Args), ...);
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<const Listener> listener;
        // Who to name in an error line; empty for plain functions.
        std::string type;
        std::string operation;
        std::string objectName;
    };
    using Runtime = std::shared_ptr<const std::vector<Entry>>;

    ListenerId add(Entry entry) {
        ListenerId id = nextId_++;
        entry.id = id;
        auto next = runtime_ ? std::make_shared<std::vector<Entry>>(*runtime_)
                             : std::make_shared<std::vector<Entry>>();
        next->push_back(std::move(entry));
        runtime_ = std::move(next);
        return id;
    }

    Runtime runtime_;
    ListenerId nextId_ = 1;
};

template <class... Args>
struct ValueTraits<EventList<Args...>> {
    static constexpr bool supported = true;
    static constexpr bool isEventList = true;
    static std::string typeName() {
        if constexpr (sizeof...(Args) == 0)
            return "EventList";
        else
            return "EventList<" + (ValueTraits<Args>::typeName(), ...) + ">";
    }
    static EventListBase* asEventList(EventList<Args...>& list) { return &list; }
};

}  // namespace arbook::engine
