/*
 * Runs the dam from two sides: StartAnimate flips Open and passes it to the animator, and the
 * messages given to Alert mark the run. "Started" sets started, which blocks further presses, and
 * "Ended" clears it. Close, ResetVolume and StopVoice act on the sounds alone and leave both flags
 * as they are.
 */
#include "lessons/WaterDam.hpp"

#include "lessons/sequencer_steps.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/reflection.hpp"
#include "platform/media/audio_clip.hpp"
#include "platform/media/audio_source.hpp"

namespace arbook {

void WaterDam::StartAnimate() {
    // The flag is set by the "Started" message and not here, so presses are refused from that
    // message until "Ended".
    if (started) return;
    Open = !Open;
    Stomach_Animator->SetBool("Start", Open);
}

void WaterDam::Alert(std::string message) {
    if (message == "Ended") {
        Ended();
    } else if (message == "Started") {
        audioSource->clip = open_loop;
        audioSource->play();
        // The wait is the whole length of the voice clip, even if StopVoice cuts the voice short.
        // ResetVolume is named by string here and in the registration, so a rename must change
        // both.
        Invoke("ResetVolume", VoixOff->clip.value().checked().length());
        started = true;
        sequencer::pulseOn(*button);
    }
}

void WaterDam::Ended() {
    started = false;
    sequencer::pulseOff(*button);
}

void WaterDam::Close() {
    audioSource->stop();
    audioSource->clip = close;
    audioSource->play();
}

void WaterDam::ResetVolume() { audioSource->volume = 1.0f; }

void WaterDam::StopVoice() { VoixOff->stop(); }

}  // namespace arbook

ARBOOK_REGISTER(arbook::WaterDam) {
    using arbook::WaterDam;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("Stomach_Animator", &WaterDam::Stomach_Animator)
        .field("button", &WaterDam::button)
        .field("audioSource", &WaterDam::audioSource)
        .field("open_loop", &WaterDam::open_loop)
        .field("close", &WaterDam::close)
        .field("VoixOff", &WaterDam::VoixOff)
        .field("started", &WaterDam::started)
        .field("Open", &WaterDam::Open)
        .method("StartAnimate", &WaterDam::StartAnimate)
        .method("Alert", &WaterDam::Alert)
        .method("Ended", &WaterDam::Ended)
        .method("Close", &WaterDam::Close)
        .method("ResetVolume", &WaterDam::ResetVolume)
        .method("StopVoice", &WaterDam::StopVoice);
}
