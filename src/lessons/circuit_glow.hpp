#pragma once
// Lighting a circuit part: its own material instance glows through the
// "_EMISSION" keyword, so other objects sharing the material stay as they are.
#include "platform/core/math/vector3.hpp"
#include "platform/render/renderer.hpp"

namespace arbook::circuit {

void setLit(engine::Renderer& renderer, bool lit);

// The hint marker's endless pulse towards a uniform scale.
void startHintPulse(engine::GameObject& hint, float targetScale);

}  // namespace arbook::circuit
