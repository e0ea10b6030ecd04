/*
 * Describes a component to the reflection system: one location field, and one property read
 * through its getter.
 */
#include "samples/GpsLocation.hpp"

#include "platform/core/reflection.hpp"

ARBOOK_REGISTER(arbook::GpsLocation) {
    using arbook::GpsLocation;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("position", &GpsLocation::position)
        .property("Position", &GpsLocation::Position);
}
