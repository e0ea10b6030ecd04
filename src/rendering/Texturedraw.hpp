#pragma once
// Generates a 128 x 128 two-colour texture when it starts and puts it on its
// object's own material.
#include "platform/core/component.hpp"

namespace arbook {

class Texturedraw : public engine::Behaviour {
public:
    void start() override;
};

}  // namespace arbook
