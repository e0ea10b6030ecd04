#pragma once
// Engine notifications (scene loaded, scene unloaded, quit, video end, ...) with
// the semantics of multicast delegates:
//  - adding the same handler k times runs it k times;
//  - removing removes one subscription (the most recent), and removing a handler
//    that is not subscribed does nothing;
//  - raising runs over a snapshot, so handlers may add or remove handlers
//    (themselves included) while it runs; the change shows from the next raise.
// Handlers bound to a component hold its anchor, not `this`: once the
// component is gone the handler ends with the missing-reference line instead of
// touching freed memory. A failing handler costs one error line; the others
// still run.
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

    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    // A handler may destroy what owns the notification while it is raised:
    // the raise then frees the handlers once it has run over them.
    ~Notification() {
        if (state_ && state_->raising > 0) {
            state_->orphaned = true;
            [[maybe_unused]] State* handed = state_.release();
        }
    }

    void add(HandlerKey key, Function fn, HandlerLabel label = {}) {
        auto keep = std::make_unique<Keep>(Keep{key, nullptr, std::move(fn), std::move(label)});
        Entry entry{&callFunction, &keep->fn, {}, keep.get()};
        push(entry, std::move(keep));
    }

    // Binds a member of an engine object through its anchor: the handler runs
    // the member while the object lives and reports a missing reference after.
    // The label is taken now, as the error line names the object as it was.
    template <class C, class R>
    void add(C* owner, R (C::*method)(Args...), std::string_view operation = "notification") {
        using Method = R (C::*)(Args...);
        static_assert(sizeof(Method) <= sizeof(Entry::method));
        auto keep = std::make_unique<Keep>(Keep{HandlerKey::of(owner, method),
                                                owner ? owner->handle() : nullptr,
                                                {},
                                                labelFor(owner, operation)});
        Entry entry{&callMember<C, Method>, keep->owner.get(), {}, keep.get()};
        std::memcpy(entry.method, &method, sizeof(Method));
        push(entry, std::move(keep));
    }

    bool remove(const HandlerKey& key) {
        if (!state_) return false;
        auto& keeps = state_->keeps;
        for (std::size_t i = keeps.size(); i-- > 0;)
            if (keeps[i]->key == key) {
                retire(std::move(keeps[i]));
                keeps.erase(keeps.begin() + static_cast<std::ptrdiff_t>(i));
                beforeChange();
                state_->entries.erase(state_->entries.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    }

    template <class C, class R>
    bool remove(C* owner, R (C::*method)(Args...)) {
        return remove(HandlerKey::of(owner, method));
    }

    // Runs every handler subscribed when the raise began, in order; one
    // removed meanwhile still runs this time, one added waits for the next.
    void raise(Args... args) {
        State* state = state_.get();
        if (!state || state->entries.empty()) return;
        RaiseScope scope{state};
        // The list as it is now stays put until this raise ends (see
        // beforeChange), so the raise reads it in place.
        const Entry* entries = state->entries.data();
        const std::size_t count = state->entries.size();
        std::size_t i = 0;
        while (i < count) {
            try {
                for (; i < count; ++i) entries[i].call(entries[i], args...);
            } catch (...) {
                const HandlerLabel& label = entries[i].keep->label;
                reportCallFailure(label.componentType, label.operation, label.objectName,
                                  std::current_exception());
                ++i;
            }
        }
    }

    std::size_t size() const { return state_ ? state_->entries.size() : 0; }
    void clear() {
        if (!state_) return;
        for (auto& keep : state_->keeps) retire(std::move(keep));
        state_->keeps.clear();
        beforeChange();
        state_->entries.clear();
    }

private:
    // What a subscription owns, at an address that stays put.
    struct Keep {
        HandlerKey key;
        ObjectHandle owner;
        Function fn;
        HandlerLabel label;
    };
    // Plain data, so copying the list for a change during a raise touches no
    // reference count.
    struct Entry {
        void (*call)(const Entry&, Args&...);
        // The owner's anchor for a member, the function otherwise.
        const void* target;
        unsigned char method[16];
        const Keep* keep;
    };
    struct State {
        std::vector<Entry> entries;
        std::vector<std::unique_ptr<Keep>> keeps;  // beside entries, same order
        // Removed while a raise may still call them.
        std::vector<std::unique_ptr<Keep>> retired;
        // Raises reading `entries` where it is now; `generation` counts the
        // times it was set aside for a change made during a raise.
        int pins = 0;
        std::uint64_t generation = 0;
        // Lists set aside that raises still read.
        std::vector<std::vector<Entry>> frozen;
        int raising = 0;
        bool orphaned = false;
    };
    struct RaiseScope {
        State* state;
        std::uint64_t generation;
        explicit RaiseScope(State* s) : state(s), generation(s->generation) {
            ++state->raising;
            ++state->pins;
        }
        ~RaiseScope() {
            if (state->generation == generation) --state->pins;
            if (--state->raising > 0) return;
            state->retired.clear();
            state->frozen.clear();
            if (state->orphaned) delete state;
        }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;
    };

    static void callFunction(const Entry& entry, Args&... args) {
        (*static_cast<const Function*>(entry.target))(args...);
    }

    template <class C, class Method>
    static void callMember(const Entry& entry, Args&... args) {
        const auto* anchor = static_cast<const detail::Anchor*>(entry.target);
        Object* object = anchor ? anchor->object : nullptr;
        if (!object) detail::throwMissing(typeid(C), anchor != nullptr, nullptr);
        Method method;
        std::memcpy(&method, entry.method, sizeof(Method));
        (static_cast<C*>(object)->*method)(args...);
    }

    // A raise reading the list keeps reading what it began with: the list
    // moves aside (its storage stays where the raise reads it) and the
    // change goes to a copy.
    void beforeChange() {
        State& state = *state_;
        if (state.pins == 0) return;
        state.frozen.push_back(std::move(state.entries));
        state.entries = state.frozen.back();
        state.pins = 0;
        ++state.generation;
    }

    void push(const Entry& entry, std::unique_ptr<Keep> keep) {
        if (!state_) state_ = std::make_unique<State>();
        beforeChange();
        state_->entries.push_back(entry);
        state_->keeps.push_back(std::move(keep));
    }

    void retire(std::unique_ptr<Keep> keep) {
        if (state_->raising > 0) state_->retired.push_back(std::move(keep));
    }

    std::unique_ptr<State> state_;
};

}  // namespace arbook::engine
