#pragma once
// Engine notifications (scene loaded, scene unloaded, quit, video end, ...) with
// the semantics of multicast delegates:
//  - adding the same handler k times runs it k times;
//  - removing removes one subscription (the most recent), and removing a handler
//    that is not subscribed does nothing;
//  - raising runs over a snapshot, so handlers may add or remove handlers
//    (themselves included) while it runs; the change shows from the next raise.
// Handlers bound to a component hold a reference, not `this`: once the
// component is gone the handler ends with the missing-reference line instead of
// touching freed memory.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/call_boundary.hpp"
#include "platform/core/object.hpp"

namespace arbook::engine {

// Identity of a handler: what `-=` compares.
struct HandlerKey {
    std::uint64_t owner = 0;
    std::array<unsigned char, 16> method{};
    friend bool operator==(const HandlerKey&, const HandlerKey&) = default;

    template <class M>
    static HandlerKey of(const void* owner, M method) {
        static_assert(sizeof(M) <= 16);
        HandlerKey key;
        key.owner = reinterpret_cast<std::uintptr_t>(owner);
        std::memcpy(key.method.data(), &method, sizeof(M));
        return key;
    }
};

// Names a handler in error lines: the component type and object it was bound to.
struct HandlerLabel {
    std::string componentType;
    std::string operation;
    std::string objectName;
};

HandlerLabel labelFor(const Object* owner, std::string_view operation);

template <class... Args>
class Notification {
public:
    using Function = std::function<void(Args...)>;

    void add(HandlerKey key, Function fn, HandlerLabel label = {}) {
        entries_.push_back(std::make_shared<Entry>(Entry{key, std::move(fn), std::move(label)}));
    }

    // Binds a member of an engine object through a reference: the handler runs
    // the member while the object lives and reports a missing reference after.
    template <class C, class R>
    void add(C* owner, R (C::*method)(Args...), std::string_view operation = "notification") {
        Ref<C> ref(owner);
        add(
            HandlerKey::of(owner, method), [ref, method](Args... args) { (ref.checked().*method)(args...); },
            labelFor(owner, operation));
    }

    bool remove(const HandlerKey& key) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if ((*it)->key == key) {
                entries_.erase(std::next(it).base());
                return true;
            }
        return false;
    }

    template <class C, class R>
    bool remove(C* owner, R (C::*method)(Args...)) {
        return remove(HandlerKey::of(owner, method));
    }

    void raise(Args... args) {
        auto snapshot = entries_;
        for (auto& entry : snapshot)
            guardedCall(entry->label.componentType, entry->label.operation, entry->label.objectName,
                        [&] { entry->fn(args...); });
    }

    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        HandlerKey key;
        Function fn;
        HandlerLabel label;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace arbook::engine
