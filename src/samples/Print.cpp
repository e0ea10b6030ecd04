#include "samples/Print.hpp"

#include "platform/core/reflection.hpp"
#include "platform/input/input.hpp"

namespace arbook {

using namespace engine;

// The event list is a member, so it exists from construction: there is no
// empty event to replace.
void Print::start() {}

void Print::update() {
    if (Input::current()->anyKeyDown()) m_MyEvent.invoke(HitEventArgs(50.0f, false));
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::Print) {
    using arbook::Print;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("m_MyEvent", &Print::m_MyEvent)
        .field("player", &Print::player);
}
