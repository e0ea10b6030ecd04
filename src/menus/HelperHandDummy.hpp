#pragma once
// A pointing hand that rocks back and forth to hint at a gesture. In
// landscape-left it starts at once; otherwise it gives the learner 3 seconds
// to turn the device and then starts whatever the orientation. Disable takes
// it away.
#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"

namespace arbook {

class HelperHandDummy : public engine::Behaviour {
public:
    float offset = 0.0f;  // local units from the resting place
    bool X = false;
    bool Y = false;

    void start() override;

    void Disable();
    engine::Routine WaitForScreenRotation();
};

}  // namespace arbook
