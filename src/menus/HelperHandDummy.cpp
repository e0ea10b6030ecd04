/*
 * Leaves the work to a routine begun in start, which may wait first and then sets an endless
 * back-and-forth tween going for each axis that is switched on. With neither X nor Y the hand
 * stays still.
 */
#include "menus/HelperHandDummy.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/device/screen.hpp"
#include "platform/tween/ease.hpp"
#include "platform/tween/tween.hpp"

namespace arbook {

using namespace engine;

void HelperHandDummy::start() { startCoroutine(WaitForScreenRotation()); }

Routine HelperHandDummy::WaitForScreenRotation() {
    // Without a screen to ask, the routine waits as it does for any other orientation.
    const Screen* screen = Screen::current();
    // Looked at once: after the grace the hand moves however the device is held.
    if (!screen || screen->orientation() != ScreenOrientation::LandscapeLeft) co_await seconds(3.0f);
    // Read after the wait and before either tween, so both axes start from the same place. With
    // rest.x 100 and offset 20 the hand rocks between 100 and 120.
    const Vector3 rest = transform().localPosition();
    if (X) Tween::moveLocalX(gameObject(), rest.x + offset, 0.5f).setEase(Ease::InOutCubic).setLoopPingPong();
    if (Y) Tween::moveLocalY(gameObject(), rest.y + offset, 0.5f).setEase(Ease::InOutCubic).setLoopPingPong();
}

void HelperHandDummy::Disable() {
    // The tweens are halted before the object they move is destroyed.
    Tween::pause(gameObject());
    Object::destroy(&gameObject());
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::HelperHandDummy) {
    using arbook::HelperHandDummy;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("offset", &HelperHandDummy::offset)
        .field("X", &HelperHandDummy::X)
        .field("Y", &HelperHandDummy::Y)
        .method("Disable", &HelperHandDummy::Disable)
        .method("WaitForScreenRotation", &HelperHandDummy::WaitForScreenRotation);
}
