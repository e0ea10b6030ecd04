/*
 * Registers the hit record's two fields with the reflection system by name.
 */
#include "samples/HitEventArgs.hpp"

#include "platform/core/reflection.hpp"

ARBOOK_REGISTER(arbook::HitEventArgs) {
    t.record().field("damage", &arbook::HitEventArgs::damage).field("IsDead", &arbook::HitEventArgs::IsDead);
}
