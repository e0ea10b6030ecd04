#pragma once
// An event with one hit record; its listeners are wired in the scene.
#include <string>

#include "platform/core/event_list.hpp"
#include "samples/HitEventArgs.hpp"

namespace arbook {

class CustomEvents : public engine::EventList<HitEventArgs> {};

}  // namespace arbook

template <>
struct arbook::engine::ValueTraits<arbook::CustomEvents>
    : arbook::engine::ValueTraits<EventList<arbook::HitEventArgs>> {
    // Listed under its declared type; typeName() stays the event list's, which
    // tells the scene reader the argument listeners get.
    static std::string declaredName() { return "CustomEvents"; }
    static EventListBase* asEventList(arbook::CustomEvents& list) { return &list; }
};
