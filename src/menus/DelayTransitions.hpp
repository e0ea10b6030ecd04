#pragma once
// Runs one set of scene-wired callbacks as soon as its screen is shown and
// another a fixed time after DelayAnimation asks for it, so one group of
// animations starts at once and another follows. Each DelayAnimation starts
// a routine of its own: two calls run the delayed set twice.
#include "platform/core/component.hpp"
#include "platform/core/event_list.hpp"
#include "platform/core/routine.hpp"

namespace arbook {

class DelayTransitions : public engine::Behaviour {
public:
    engine::EventList<> transitions;
    float DelayTime = 1.0f;  // seconds of game time
    engine::EventList<> DelayAniamtion;

    void start() override;

    void DelayAnimation();
    engine::Routine DelayTransition(float time);
};

}  // namespace arbook
