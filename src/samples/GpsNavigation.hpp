#pragma once
// Starts the location service when its object starts, waits up to 20
// seconds for a first fix and logs it, or why there is none.
#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"

namespace arbook {

class GpsNavigation : public engine::Behaviour {
public:
    void start() override;
    engine::Routine Start();

private:
    // One-second waits left.
    int maxWait = 0;
};

}  // namespace arbook
