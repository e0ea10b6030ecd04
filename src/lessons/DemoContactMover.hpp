#pragma once
// Demo helper for the thermometer lesson: a control moves a hot or cold object
// between a place touching the thermometer and one away from it, so the
// trigger contact can be started and ended by a button or a session.
#include "platform/core/component.hpp"
#include "platform/core/math/vector3.hpp"

namespace arbook {

class DemoContactMover : public engine::Behaviour {
public:
    // Local positions of the two places.
    engine::Vector3 inside = engine::Vector3::zero();
    engine::Vector3 outside = engine::Vector3(2, 0, 0);
    bool isInside = false;

    void start() override;
    void MoveIn();
    void MoveOut();
    void Toggle();
};

}  // namespace arbook
