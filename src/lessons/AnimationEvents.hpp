#pragma once
// Lets an animation clip raise a scene-wired event: the clip's event calls
// NotifyEvent at its moment, which switches labels and other objects.
#include "platform/core/component.hpp"
#include "platform/core/event_list.hpp"

namespace arbook {

class AnimationEvents : public engine::Behaviour {
public:
    engine::EventList<> Event;

    void NotifyEvent();
};

}  // namespace arbook
