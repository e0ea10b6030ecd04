#pragma once
// Logs the hits of the typed event it is wired to.
#include "platform/core/component.hpp"
#include "samples/HitEventArgs.hpp"

namespace arbook {

class handler : public engine::Behaviour {
public:
    void HandleDeath(HitEventArgs args);
};

}  // namespace arbook
