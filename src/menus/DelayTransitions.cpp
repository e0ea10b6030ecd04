/*
 * Fires the first callback list directly from start, and the second from a routine that
 * DelayAnimation launches.
 */
#include "menus/DelayTransitions.hpp"

#include "platform/core/reflection.hpp"

namespace arbook {

using namespace engine;

void DelayTransitions::start() { transitions.invoke(); }

// DelayTime is read at the call and handed over by value, so changing it later does not alter a
// wait already running.
void DelayTransitions::DelayAnimation() { startCoroutine(DelayTransition(DelayTime)); }

Routine DelayTransitions::DelayTransition(float time) {
    co_await seconds(time);
    DelayAniamtion.invoke();
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::DelayTransitions) {
    using arbook::DelayTransitions;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("transitions", &DelayTransitions::transitions)
        .field("DelayTime", &DelayTransitions::DelayTime)
        .field("DelayAniamtion", &DelayTransitions::DelayAniamtion)
        .method("DelayAnimation", &DelayTransitions::DelayAnimation);
}
