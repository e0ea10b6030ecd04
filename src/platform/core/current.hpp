#pragma once
// Device services (input, application, screen, location, stored settings)
// are owned by the host, which makes each current for its whole life with a
// CurrentScope; X::current() then finds the one the innermost live scope
// installed, or null outside a host. World services are reached through
// X::current() too, from the current world (world.hpp, docs/engine.md).
namespace arbook::engine {

template <class T>
class CurrentScope {
public:
    explicit CurrentScope(T& service) : previous_(slot()) { slot() = &service; }
    ~CurrentScope() { slot() = previous_; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

    static T* find() { return slot(); }

private:
    static T*& slot() {
        static T* current = nullptr;
        return current;
    }

    T* previous_;
};

}  // namespace arbook::engine
