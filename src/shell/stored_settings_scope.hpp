#pragma once
// The stored settings the shell's components read and delete. Whoever owns
// the player's settings (the runner's host) makes them current with a
// StoredSettingsScope; without one, every key reads as missing and deleting
// does nothing.
#include "platform/device/stored_settings.hpp"

namespace arbook {

// The settings made current by the innermost live scope, or null.
engine::StoredSettings* currentStoredSettings();

class StoredSettingsScope {
public:
    explicit StoredSettingsScope(engine::StoredSettings& settings);
    ~StoredSettingsScope();
    StoredSettingsScope(const StoredSettingsScope&) = delete;
    StoredSettingsScope& operator=(const StoredSettingsScope&) = delete;

private:
    engine::StoredSettings* previous_;
};

}  // namespace arbook
