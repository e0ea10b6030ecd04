/*
 * Registers the event receiver's methods with reflection so clip events can find them by name; the
 * private Alert alone is passed Reachable.
 */
#include "platform/anim/anim_fixture.hpp"

#include "platform/core/reflection.hpp"

ARBOOK_REGISTER(arbook::anim_test::EventReceiver) {
    using arbook::anim_test::EventReceiver;
    t.component()
        .base<arbook::engine::Behaviour>()
        .method("Alert", &EventReceiver::Alert, Reachable)
        .method("Ended", &EventReceiver::Ended)
        .method("Count", &EventReceiver::Count)
        .method("Fail", &EventReceiver::Fail);
}
