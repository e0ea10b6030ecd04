#pragma once
// Whoever owns the player's settings (the host) makes them current with a
// StoredSettingsScope, like the other device services; without one,
// StoredSettings::current() is null.
#include "platform/core/current.hpp"
#include "platform/device/fwd.hpp"

namespace arbook::engine {

// Makes settings current for its lifetime and restores the previous ones.
using StoredSettingsScope = CurrentScope<StoredSettings>;

}  // namespace arbook::engine
