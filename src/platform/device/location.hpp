#pragma once
// The device's position fix. Headless runs have no receiver: the session
// script (or a test) says what the device would do with setScripted(), and
// start() then behaves accordingly.
#include <optional>
#include <string_view>

#include "platform/core/current.hpp"

namespace arbook::engine {

enum class LocationServiceStatus { Stopped, Initializing, Running, Failed };

struct LocationInfo {
    float latitude = 0.0f;            // degrees
    float longitude = 0.0f;           // degrees
    float altitude = 0.0f;            // metres
    float horizontalAccuracy = 0.0f;  // metres
    double timestamp = 0.0;           // seconds since 1970
};

// What the device would do when asked for a fix.
enum class ScriptedLocation {
    Off,           // the user has turned location off: start() does nothing
    Failing,       // start() ends in Failed
    Initializing,  // start() stays in Initializing until the script says otherwise
    Running,       // start() delivers the scripted fix at once
};

// "off", "failing", "initializing", "running" (the session's words).
std::optional<ScriptedLocation> scriptedLocationFromName(std::string_view name);

class LocationService {
public:
    LocationService() = default;
    LocationService(const LocationService&) = delete;
    LocationService& operator=(const LocationService&) = delete;

    // The instance made current by the innermost live LocationServiceScope, or null.
    static LocationService* current();

    bool isEnabledByUser() const { return scripted_ != ScriptedLocation::Off; }
    LocationServiceStatus status() const { return status_; }
    // The most recent fix; kept after stop() and zero until the first one.
    const LocationInfo& lastData() const { return lastData_; }

    void start();
    void stop() { status_ = LocationServiceStatus::Stopped; }

    // While the service is started, a new script takes effect at once, as a
    // restart would: a new running fix replaces lastData, and turning location
    // off stops the service. Until told otherwise location is off, as on a
    // desktop without a receiver.
    void setScripted(ScriptedLocation state, const LocationInfo& data = {});

private:
    ScriptedLocation scripted_ = ScriptedLocation::Off;
    LocationInfo scriptedData_;
    LocationInfo lastData_;
    LocationServiceStatus status_ = LocationServiceStatus::Stopped;
};

// Makes a LocationService current for its lifetime and restores the previous one.
using LocationServiceScope = CurrentScope<LocationService>;

}  // namespace arbook::engine
