#pragma once
// An event with one hit record; its listeners are wired in the scene.
#include "platform/core/event_list.hpp"
#include "samples/HitEventArgs.hpp"

namespace arbook {

class CustomEvents : public engine::EventList<HitEventArgs> {};

}  // namespace arbook

template <>
struct arbook::engine::ValueTraits<arbook::CustomEvents> : arbook::engine::ValueTraits<EventList<arbook::HitEventArgs>> {
    static EventListBase* asEventList(arbook::CustomEvents& list) { return &list; }
};
