#pragma once
// A circuit with a coil and a lamp: switching on starts the current's
// particles at once and lights the coil and lamp six seconds later;
// switching off stops everything at once and brings the hint back.
#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/media/fwd.hpp"
#include "platform/render/fwd.hpp"
#include "platform/render/renderer.hpp"

namespace arbook {

class Electricflow : public engine::Behaviour {
public:
    static constexpr float lightingDelay = 6.0f;

    engine::Ref<engine::MeshRenderer> coil;
    engine::Ref<engine::GameObject> hint;
    engine::Ref<engine::MeshRenderer> Lamp;
    engine::Ref<engine::ParticleSystem> particleSystem;
    engine::Ref<engine::Animator> switchBtn;
    engine::Ref<engine::AudioSource> soundSwitch;
    engine::Ref<engine::AudioSource> LighBulb_audio;

    void start() override;
    void SwitchLight();
    // Lights the coil and lamp once more than the delay of frame time has
    // passed, unless the circuit was found off before a wait.
    engine::Routine Delay();

private:
    ARBOOK_REFLECTION_ACCESS(Electricflow);
    bool isOn = false;
};

}  // namespace arbook
