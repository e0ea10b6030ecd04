/*
 * Keeps the press and the pulse apart: StartAnimate only raises the animator's "Start" flag, while
 * the pulse waits for Alert to receive "Started" and ends with "Ended". Other messages are
 * ignored, and nothing here lowers "Start" again.
 */
#include "lessons/stomachPLay.hpp"

#include "lessons/sequencer_steps.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/reflection.hpp"

namespace arbook {

void stomachPLay::StartAnimate() { Stomach_Animator->SetBool("Start", true); }

void stomachPLay::Alert(std::string message) {
    if (message == "Ended")
        sequencer::pulseOff(*button);
    else if (message == "Started")
        sequencer::pulseOn(*button);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::stomachPLay) {
    using arbook::stomachPLay;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("Stomach_Animator", &stomachPLay::Stomach_Animator)
        .field("button", &stomachPLay::button)
        .method("StartAnimate", &stomachPLay::StartAnimate)
        .method("Alert", &stomachPLay::Alert);
}
