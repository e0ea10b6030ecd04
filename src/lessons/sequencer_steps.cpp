/*
 * Scales and turns whichever button is passed in, keeping no state of its own. pulseOn leaves an
 * endless tween behind, so pulseOff has to follow it.
 */
#include "lessons/sequencer_steps.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/tween/ease.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/image.hpp"

namespace arbook::sequencer {

using namespace engine;

namespace {
constexpr float restingScale = 0.3054179f;
}

void pulseOn(Image& button) {
    Tween::scale(button.gameObject(), Vector3(0.4f, 0.4f, 0.0f), 0.5f)
        .setEase(Ease::InOutCubic)
        .setLoopPingPong();
}

void pulseOff(Image& button) {
    // The tween goes first, or it could write over the resting scale.
    Tween::cancel(button.gameObject());
    button.transform().setLocalScale(Vector3(restingScale, restingScale, restingScale));
}

// Call it once a frame: at 90 degrees per second a 0.02 s frame turns the button by -1.8 degrees.
void spin(Image& button, bool running, float degreesPerSecond) {
    if (running)
        button.transform().rotate(Vector3(0.0f, 0.0f, -degreesPerSecond * Time::deltaTime()), Space::Self);
    else
        button.transform().setEulerAngles(Vector3(0.0f, 0.0f, 0.0f));
}

}  // namespace arbook::sequencer
