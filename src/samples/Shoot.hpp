#pragma once
// Places a copy of the bullet-hole mark where a ray from the main camera
// through the mouse hits a collider, when the primary button is released.
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"

namespace arbook {

class Shoot : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> bulletHole;
    // With the default of 0 nothing is ever hit.
    float shootDistance = 0.0f;

    void update() override;
};

}  // namespace arbook
