/*
 * Uses the started flag to decide whether a press pauses or plays, and lets Ended clear it so that
 * the next press plays. A tween turns the button during play and is cancelled on both pause and
 * end.
 */
#include "lessons/PlayPause.hpp"

#include "platform/anim/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/tween/tween.hpp"

namespace arbook {

using namespace engine;

void PlayPause::StartAnimate() {
    // The tween belongs to this object, so cancelling has to name the same one.
    GameObject& face = button->gameObject();
    if (started) {
        button->transform().setEulerAngles(Vector3(0.0f, 0.0f, 0.0f));
        Tween::cancel(face);
        // Zero speed halts the animation where it is, and the next press lets it run on from
        // there.
        PauseAnimator->setSpeed(0.0f);
    } else {
        // One turn every 2.5 s, started afresh each time it completes.
        Tween::rotateAround(face, Vector3(0.0f, 0.0f, 1.0f), -360.0f, 2.5f).setLoopRestart();
        PauseAnimator->setSpeed(1.0f);
    }
    started = !started;
    // Set on pausing presses too; nothing in this class clears it.
    PauseAnimator->SetBool("Start", true);
}

void PlayPause::Ended() {
    started = false;
    button->transform().setEulerAngles(Vector3(0.0f, 0.0f, 0.0f));
    Tween::cancel(button->gameObject());
    PauseAnimator->setEnabled(true);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::PlayPause) {
    using arbook::PlayPause;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("PauseAnimator", &PlayPause::PauseAnimator)
        .field("button", &PlayPause::button)
        .field("started", &PlayPause::started)
        .method("StartAnimate", &PlayPause::StartAnimate)
        .method("Ended", &PlayPause::Ended);
}
