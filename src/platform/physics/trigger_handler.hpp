#pragma once
// Trigger reports. A behaviour that implements TriggerHandler hears about the
// trigger overlaps of the colliders on its own object: enter when an overlap
// begins, stay on every fixed step while it lasts (the first one included),
// exit when it ends. `other` is the collider on the other object.
// The reports, their order and their timing are described in physics_world.hpp.

namespace arbook::engine {

class Collider;

class TriggerHandler {
public:
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

protected:
    TriggerHandler() = default;
    ~TriggerHandler() = default;
};

}  // namespace arbook::engine
