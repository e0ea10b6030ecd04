#pragma once
// Lets a slider scrub an animation through its "time" parameter and shows on
// the slider's handle the icon of the fifth of the range the value is in.
//
// Values are taken as they come: "time" receives each one, and a band outside
// the list of icons (a value outside 0..1, or fewer than five icons) counts as
// a missing icon, which keeps the handle on the icon shown before. At exactly 1
// the handle keeps that icon too.
#include <vector>

#include "menus/change_icon.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/component.hpp"
#include "platform/render/sprite.hpp"
#include "platform/ui/fwd.hpp"

namespace arbook {

class transition_slider : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Animator> animator;  // the one on this object
    std::vector<ChangeIcon> knobs;
    engine::Ref<engine::Image> Handle;
    engine::Ref<engine::Sprite> previousSprite;

    void awake() override;
    void start() override;

private:
    ARBOOK_REFLECTION_ACCESS(transition_slider);
    void OnSliderValueChanged(float value);
};

}  // namespace arbook
