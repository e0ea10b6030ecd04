#pragma once
// The frame moments a behaviour type declares, found at compile time, so a
// frame pass walks only the behaviours that have something to do in it.
#include <cstdint>
#include <type_traits>

namespace arbook::engine {

class Behaviour;

enum BehaviourPhase : std::uint8_t { FixedUpdatePhase = 1, UpdatePhase = 2, LateUpdatePhase = 4 };
inline constexpr std::uint8_t allBehaviourPhases = FixedUpdatePhase | UpdatePhase | LateUpdatePhase;

// Which of fixedUpdate, update and lateUpdate T declares itself or inherits
// from a class below Behaviour: the type of `&T::update` names the class that
// declares it. A name that cannot be taken (overloaded, not accessible)
// counts as declared.
template <class T>
constexpr std::uint8_t behaviourPhasesOf() {
    using Moment = void (Behaviour::*)();
    std::uint8_t mask = 0;
    if constexpr (requires { &T::fixedUpdate; })
        mask |= std::is_same_v<decltype(&T::fixedUpdate), Moment> ? 0 : FixedUpdatePhase;
    else
        mask |= FixedUpdatePhase;
    if constexpr (requires { &T::update; })
        mask |= std::is_same_v<decltype(&T::update), Moment> ? 0 : UpdatePhase;
    else
        mask |= UpdatePhase;
    if constexpr (requires { &T::lateUpdate; })
        mask |= std::is_same_v<decltype(&T::lateUpdate), Moment> ? 0 : LateUpdatePhase;
    else
        mask |= LateUpdatePhase;
    return mask;
}

}  // namespace arbook::engine
