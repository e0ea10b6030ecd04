#pragma once
// Spins the earth about its own up axis; a positive speed turns it
// counter-clockwise seen from above.
#include "platform/core/component.hpp"

namespace arbook {

class EarthRotator : public engine::Behaviour {
public:
    float speed = 1.0f;  // degrees per second

    void update() override;
};

}  // namespace arbook
