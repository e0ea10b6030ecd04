/*
 * Scopes form a stack through one shared pointer: each saves the previous value and restores it,
 * so they must nest.
 */
#include "shell/stored_settings_scope.hpp"

namespace arbook {

namespace {
engine::StoredSettings* current = nullptr;
}  // namespace

engine::StoredSettings* currentStoredSettings() { return current; }

StoredSettingsScope::StoredSettingsScope(engine::StoredSettings& settings) : previous_(current) { current = &settings; }

StoredSettingsScope::~StoredSettingsScope() { current = previous_; }

}  // namespace arbook
