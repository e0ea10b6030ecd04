#pragma once
// The water dam: presses while idle open and close the dam in turn; while the
// animation runs the button pulses and the water sounds, and the dam's sound
// comes back to full volume once the voice-over has had its time.
#include <string>

#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"
#include "platform/media/fwd.hpp"
#include "platform/ui/image.hpp"

namespace arbook {

class WaterDam : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> Stomach_Animator;
    engine::Ref<engine::Image> button;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioClip> open_loop;
    engine::Ref<engine::AudioClip> close;
    engine::Ref<engine::AudioSource> VoixOff;
    bool started = false;
    bool Open = false;

    void StartAnimate();
    void Alert(std::string message);
    void Ended();
    void Close();
    void ResetVolume();
    void StopVoice();
};

}  // namespace arbook
