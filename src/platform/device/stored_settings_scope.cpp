/*
 * Answers the settings lookup through the scope type that installs them.
 */
#include "platform/device/stored_settings_scope.hpp"
#include "platform/device/stored_settings.hpp"

namespace arbook::engine {

StoredSettings* StoredSettings::current() { return StoredSettingsScope::find(); }

}  // namespace arbook::engine
