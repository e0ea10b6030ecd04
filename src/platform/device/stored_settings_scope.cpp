#include "platform/device/stored_settings_scope.hpp"

namespace arbook::engine {

namespace {
StoredSettings* currentSettings = nullptr;
}  // namespace

StoredSettings* StoredSettings::current() { return currentSettings; }

StoredSettingsScope::StoredSettingsScope(StoredSettings& settings) : previous_(currentSettings) {
    currentSettings = &settings;
}

StoredSettingsScope::~StoredSettingsScope() { currentSettings = previous_; }

}  // namespace arbook::engine
