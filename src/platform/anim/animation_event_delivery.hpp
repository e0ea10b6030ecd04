#pragma once
// Delivers a clip event to the components of the animator's object.
#include "platform/anim/fwd.hpp"

namespace arbook::engine {

class GameObject;

// Calls the event's method on every component of `target`, in component
// order, whose registered type (or a base) has a method of that name: one
// taking the event's argument when the event has one, else one taking none
// (an event with an argument also reaches a method without parameters).
// Private methods bound with Reachable count; disabled behaviours receive
// events too. Each call runs behind the call boundary, named by the method.
// Without any receiver the warning "'Alert' AnimationEvent has no receiver!
// Are you missing a component?" is written. Returns how many were called.
int deliverAnimationEvent(GameObject& target, const AnimationEvent& event);

}  // namespace arbook::engine
