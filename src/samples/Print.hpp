#pragma once
// Raises the typed hit event on any key or mouse-button press.
#include "platform/core/component.hpp"
#include "samples/CustomEvents.hpp"
#include "samples/Player.hpp"

namespace arbook {

class Print : public engine::Behaviour {
public:
    // Always present here; a scene that wires nothing leaves it without listeners.
    CustomEvents m_MyEvent;
    Player player;

    void start() override;
    void update() override;
};

}  // namespace arbook
