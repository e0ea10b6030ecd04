/*
 * Passes a call without arguments on to the listeners of Event, so what happens is set by the
 * wiring, not here.
 */
#include "lessons/AnimationEvents.hpp"

#include "platform/core/reflection.hpp"

namespace arbook {

void AnimationEvents::NotifyEvent() { Event.invoke(); }

}  // namespace arbook

ARBOOK_REGISTER(arbook::AnimationEvents) {
    using arbook::AnimationEvents;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("Event", &AnimationEvents::Event)
        .method("NotifyEvent", &AnimationEvents::NotifyEvent);
}
