#pragma once
// The volcano: a slider drives the shared volcano material's "Lava" every
// frame, and the smoke rises while the slider is at 0.567 or below. The
// smoke is asked to play or stop on every frame; asking again is harmless.
#include "platform/core/component.hpp"
#include "platform/render/fwd.hpp"
#include "platform/ui/slider.hpp"

namespace arbook {

class SVolcane : public engine::Behaviour {
public:
    engine::Ref<engine::Material> VolcanoM;  // the shared material, not a copy
    engine::Ref<engine::Slider> mainSlider;
    engine::Ref<engine::ParticleSystem> smoke;

    void start() override;
    void update() override;
};

}  // namespace arbook
