#include "lessons/circuit_glow.hpp"

#include "platform/core/game_object.hpp"
#include "platform/render/material.hpp"
#include "platform/tween/ease.hpp"
#include "platform/tween/tween.hpp"

namespace arbook::circuit {

void setLit(engine::Renderer& renderer, bool lit) {
    if (lit)
        renderer.material().enableKeyword("_EMISSION");
    else
        renderer.material().disableKeyword("_EMISSION");
}

void startHintPulse(engine::GameObject& hint, float targetScale) {
    // Nothing cancels the pulse; hiding the hint only changes its visibility.
    engine::Tween::scale(hint, engine::Vector3::one() * targetScale, 0.5f)
        .setEase(engine::Ease::InOutCubic)
        .setLoopPingPong();
}

}  // namespace arbook::circuit
