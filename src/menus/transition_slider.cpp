#include "menus/transition_slider.hpp"

#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"

namespace arbook {

using namespace engine;

void transition_slider::awake() { animator = Ref<Animator>(gameObject().getComponent<Animator>()); }

void transition_slider::start() {
    slider->onValueChanged.addListener(this, &transition_slider::OnSliderValueChanged,
                                       "OnSliderValueChanged");
}

void transition_slider::OnSliderValueChanged(float value) {
    animator->SetFloat("time", value);
    // At exactly 1 the handle keeps the icon of the last band passed through.
    if (value != 1.0f) {
        // Truncated towards zero: 0.19 is band 0, 0.2 band 1, 0.999 band 4.
        const double band = std::trunc(static_cast<double>(value * 5.0f));
        if (band >= 0.0 && band < static_cast<double>(knobs.size()))
            previousSprite = knobs[static_cast<std::size_t>(band)].knob;
    }
    // A missing entry shows the icon shown before.
    Handle->setSprite(previousSprite);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::transition_slider) {
    using arbook::transition_slider;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("slider", &transition_slider::slider)
        .field("animator", &transition_slider::animator)
        .field("knobs", &transition_slider::knobs)
        .field("Handle", &transition_slider::Handle)
        .field("previousSprite", &transition_slider::previousSprite);
}
