/*
 * Keeps the isInside flag and the local position in step: both moves write the two together, and
 * start places the object by the flag's initial value.
 */
#include "lessons/DemoContactMover.hpp"

#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"

namespace arbook {

void DemoContactMover::start() { transform().setLocalPosition(isInside ? inside : outside); }

void DemoContactMover::MoveIn() {
    isInside = true;
    transform().setLocalPosition(inside);
}

void DemoContactMover::MoveOut() {
    isInside = false;
    transform().setLocalPosition(outside);
}

void DemoContactMover::Toggle() {
    // Goes by the flag, not the actual position, so an object displaced by other means still moves
    // to the place opposite the last recorded one.
    if (isInside)
        MoveOut();
    else
        MoveIn();
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::DemoContactMover) {
    using arbook::DemoContactMover;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("inside", &DemoContactMover::inside)
        .field("outside", &DemoContactMover::outside)
        .field("isInside", &DemoContactMover::isInside)
        .method("MoveIn", &DemoContactMover::MoveIn)
        .method("MoveOut", &DemoContactMover::MoveOut)
        .method("Toggle", &DemoContactMover::Toggle);
}
