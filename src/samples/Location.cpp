/*
 * Registers the three coordinates of the location record with the reflection system under their
 * own names.
 */
#include "samples/Location.hpp"

#include "platform/core/reflection.hpp"

ARBOOK_REGISTER(arbook::Location) {
    t.record()
        .field("latitude", &arbook::Location::latitude)
        .field("longitude", &arbook::Location::longitude)
        .field("altitude", &arbook::Location::altitude);
}
