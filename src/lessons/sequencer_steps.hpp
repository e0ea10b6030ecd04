#pragma once
// Steps the lesson sequencers share: the play button's pulse while an
// animation runs, and the spin of the buttons that turn instead.
#include "platform/ui/fwd.hpp"

namespace arbook::sequencer {

// Pulses the button's scale to (0.4, 0.4, 0) and back, without end.
void pulseOn(engine::Image& button);
// Ends every tween of the button and puts its resting scale back.
void pulseOff(engine::Image& button);
// One frame of the spin: turning at `degreesPerSecond` about the button's own
// z while `running`, upright otherwise.
void spin(engine::Image& button, bool running, float degreesPerSecond);

}  // namespace arbook::sequencer
