#pragma once
// Turns the press and release reports of the virtual buttons under this
// object into two scene-wired event lists; a press also clicks the lesson's
// on-screen play button, so touching the printed area starts the lesson.
#include <vector>

#include "platform/ar/virtual_button.hpp"
#include "platform/core/component.hpp"
#include "platform/core/event_list.hpp"
#include "platform/ui/button.hpp"

namespace arbook {

class VirtualButtonEventHandler : public engine::Behaviour {
public:
    engine::EventList<> OnButtonPressed;
    engine::EventList<> OnButtonReleased;
    // The active virtual buttons found under this object before the first frame.
    std::vector<engine::Ref<engine::VirtualButtonBehaviour>> pageButtons;
    engine::Ref<engine::Button> btnplay;

    void start() override;
    void onDestroy() override;

    void OnButtonPressedHandler(engine::VirtualButtonBehaviour& vb);
    void OnButtonReleasedHandler(engine::VirtualButtonBehaviour& vb);

private:
    struct Registration {
        engine::VirtualButtonBehaviour::CallbackId pressed = 0;
        engine::VirtualButtonBehaviour::CallbackId released = 0;
    };
    std::vector<Registration> registrations_;
};

}  // namespace arbook
