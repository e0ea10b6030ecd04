#pragma once
// The phases of the moon: a slider turns the moon about its own z axis,
// 12 degrees per slider unit (30 units make a full turn), under a fixed 90
// degree tilt about x. Until the slider first moves the moon keeps its scene
// rotation.
#include "platform/core/component.hpp"
#include "platform/ui/slider.hpp"

namespace arbook {

class MoonPhases : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> slider;

    void start() override;
    void UpdateLightMoon(float value);
};

}  // namespace arbook
