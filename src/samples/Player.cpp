/*
 * Registers the player record's health and name with the reflection system.
 */
#include "samples/Player.hpp"

#include "platform/core/reflection.hpp"

ARBOOK_REGISTER(arbook::Player) {
    t.record().field("health", &arbook::Player::health).field("name", &arbook::Player::name);
}
