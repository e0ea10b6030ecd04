/*
 * Plays a scripted position service: setScripted() stores what the device would do, and start()
 * turns that into a status and, for a running script, a fix.
 */
#include "platform/device/location.hpp"

namespace arbook::engine {

std::optional<ScriptedLocation> scriptedLocationFromName(std::string_view name) {
    if (name == "off") return ScriptedLocation::Off;
    if (name == "failing") return ScriptedLocation::Failing;
    if (name == "initializing") return ScriptedLocation::Initializing;
    if (name == "running") return ScriptedLocation::Running;
    return std::nullopt;
}

LocationService* LocationService::current() { return CurrentScope<LocationService>::find(); }

void LocationService::start() {
    switch (scripted_) {
        case ScriptedLocation::Off:
            status_ = LocationServiceStatus::Stopped;
            break;
        case ScriptedLocation::Failing:
            status_ = LocationServiceStatus::Failed;
            break;
        case ScriptedLocation::Initializing:
            status_ = LocationServiceStatus::Initializing;
            break;
        case ScriptedLocation::Running:
            status_ = LocationServiceStatus::Running;
            // No other case touches lastData_, so an earlier fix survives a later failure.
            lastData_ = scriptedData_;
            break;
    }
}

void LocationService::setScripted(ScriptedLocation state, const LocationInfo& data) {
    scripted_ = state;
    scriptedData_ = data;
    // Failed counts as started too: changing the script from failing to running delivers the fix
    // without another start().
    if (status_ != LocationServiceStatus::Stopped) start();
}

}  // namespace arbook::engine
