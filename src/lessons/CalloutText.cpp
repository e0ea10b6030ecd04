#include "lessons/CalloutText.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/camera.hpp"

namespace arbook {

using namespace engine;

void CalloutText::update() {
    // A point behind the camera still gets its screen point (negative depth)
    // and its label goes there.
    const std::size_t labelled = std::min(feature.size(), cible.size());
    for (std::size_t i = 0; i < labelled; ++i) {
        const Vector3 screenPoint = cam->worldToScreenPoint(feature[i]->transform().position());
        cible[i]->transform().setPosition(screenPoint);
    }
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::CalloutText) {
    using arbook::CalloutText;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("cam", &CalloutText::cam)
        .field("cible", &CalloutText::cible)
        .field("feature", &CalloutText::feature);
}
