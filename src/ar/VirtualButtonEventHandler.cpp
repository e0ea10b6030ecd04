/*
 * Relays button reports from the child objects to this component's own event lists. start
 * subscribes to each button found and onDestroy withdraws those subscriptions, with pageButtons
 * and registrations_ paired by index in between.
 */
#include "ar/VirtualButtonEventHandler.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"

namespace arbook {

using namespace engine;

void VirtualButtonEventHandler::start() {
    pageButtons.clear();
    for (VirtualButtonBehaviour* button : gameObject().getComponentsInChildren<VirtualButtonBehaviour>(false))
        pageButtons.emplace_back(button);
    // The callbacks hold a Ref to this component instead of a bare pointer.
    Ref<VirtualButtonEventHandler> self(this);
    for (const Ref<VirtualButtonBehaviour>& button : pageButtons) {
        Registration r;
        r.pressed = button->registerOnButtonPressed(
            [self](VirtualButtonBehaviour& vb) { self.checked().OnButtonPressedHandler(vb); });
        r.released = button->registerOnButtonReleased(
            [self](VirtualButtonBehaviour& vb) { self.checked().OnButtonReleasedHandler(vb); });
        // Pushed in the order of pageButtons, since onDestroy finds a button's ids by its
        // position.
        registrations_.push_back(r);
    }
}

void VirtualButtonEventHandler::onDestroy() {
    // Both bounds are checked because pageButtons is a public, registered field and its length may
    // differ from the private list.
    for (std::size_t i = 0; i < registrations_.size() && i < pageButtons.size(); ++i) {
        // A button destroyed first has taken its registrations with it.
        if (!pageButtons[i]) continue;
        pageButtons[i]->unregisterOnButtonPressed(registrations_[i].pressed);
        pageButtons[i]->unregisterOnButtonReleased(registrations_[i].released);
    }
    registrations_.clear();
}

void VirtualButtonEventHandler::OnButtonPressedHandler(VirtualButtonBehaviour&) {
    // The wired listeners run before the play button's click, so they see the lesson before that
    // click acts.
    OnButtonPressed.invoke();
    // Raised directly: the button's look and interactable switch play no part.
    btnplay->onClick.invoke();
}

// Release has no counterpart to the click: only the wired list hears of it.
void VirtualButtonEventHandler::OnButtonReleasedHandler(VirtualButtonBehaviour&) {
    OnButtonReleased.invoke();
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::VirtualButtonEventHandler) {
    using arbook::VirtualButtonEventHandler;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("OnButtonPressed", &VirtualButtonEventHandler::OnButtonPressed)
        .field("OnButtonReleased", &VirtualButtonEventHandler::OnButtonReleased)
        .field("pageButtons", &VirtualButtonEventHandler::pageButtons)
        .field("btnplay", &VirtualButtonEventHandler::btnplay, arbook::engine::MemberFlag::Required);
}
