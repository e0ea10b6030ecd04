/*
 * Drives the location service with scripted states in place of a real receiver. A script says what
 * the service would find, and start() decides whether that is acted on: before it the status stays
 * Stopped, after it the status follows each new script. An Off script or stop() ends this, and a
 * later script alone does not start the service again. The last test covers the words that name
 * the scripts.
 */
#include "platform/device/location.hpp"

#include <gtest/gtest.h>

namespace arbook::engine {
namespace {

// The five values are distinct and non-zero, so a field left at zero or filled from its neighbour
// shows up in a comparison.
const LocationInfo kLab{48.2f, 16.37f, 171.0f, 5.0f, 1700000000.5};

TEST(LocationService, StartFollowsTheScript) {
    struct Case {
        ScriptedLocation script;
        bool enabled;
        LocationServiceStatus afterStart;
    };
    const Case cases[] = {
        {ScriptedLocation::Off, false, LocationServiceStatus::Stopped},
        {ScriptedLocation::Failing, true, LocationServiceStatus::Failed},
        {ScriptedLocation::Initializing, true, LocationServiceStatus::Initializing},
        {ScriptedLocation::Running, true, LocationServiceStatus::Running},
    };
    for (const auto& c : cases) {
        LocationService location;
        location.setScripted(c.script, kLab);
        EXPECT_EQ(location.isEnabledByUser(), c.enabled);
        EXPECT_EQ(location.status(), LocationServiceStatus::Stopped) << "nothing happens before start()";
        location.start();
        EXPECT_EQ(location.status(), c.afterStart);
        // Only the running script delivers a fix; under the other three the latitude keeps its
        // initial zero, although kLab was handed over each time.
        bool hasFix = c.script == ScriptedLocation::Running;
        EXPECT_EQ(location.lastData().latitude, hasFix ? kLab.latitude : 0.0f);
        location.stop();
        EXPECT_EQ(location.status(), LocationServiceStatus::Stopped);
    }
}

TEST(LocationService, IsOffUntilScripted) {
    LocationService location;
    EXPECT_FALSE(location.isEnabledByUser());
    location.start();
    EXPECT_EQ(location.status(), LocationServiceStatus::Stopped);
}

TEST(LocationService, AStartedServiceFollowsNewScripts) {
    LocationService location;
    location.setScripted(ScriptedLocation::Initializing);
    location.start();
    EXPECT_EQ(location.status(), LocationServiceStatus::Initializing);

    // There is no second start() here: a service that is still initializing counts as started, so
    // the new script alone takes it to Running.
    location.setScripted(ScriptedLocation::Running, kLab);
    EXPECT_EQ(location.status(), LocationServiceStatus::Running);
    EXPECT_EQ(location.lastData().longitude, kLab.longitude);
    EXPECT_EQ(location.lastData().altitude, kLab.altitude);
    EXPECT_EQ(location.lastData().horizontalAccuracy, kLab.horizontalAccuracy);
    EXPECT_EQ(location.lastData().timestamp, kLab.timestamp);

    LocationInfo moved = kLab;
    moved.latitude = 48.3f;
    location.setScripted(ScriptedLocation::Running, moved);
    EXPECT_EQ(location.lastData().latitude, 48.3f);

    // Off ends the started state and not just the reported status, which is why the Running script
    // further down has no effect.
    location.setScripted(ScriptedLocation::Off);
    EXPECT_EQ(location.status(), LocationServiceStatus::Stopped);
    EXPECT_EQ(location.lastData().latitude, 48.3f) << "the last fix stays readable";

    location.setScripted(ScriptedLocation::Running, kLab);
    EXPECT_EQ(location.status(), LocationServiceStatus::Stopped) << "a stopped service stays stopped";
}

TEST(LocationService, SessionWords) {
    EXPECT_EQ(scriptedLocationFromName("off"), ScriptedLocation::Off);
    EXPECT_EQ(scriptedLocationFromName("failing"), ScriptedLocation::Failing);
    EXPECT_EQ(scriptedLocationFromName("initializing"), ScriptedLocation::Initializing);
    EXPECT_EQ(scriptedLocationFromName("running"), ScriptedLocation::Running);
    // The words are matched with their case, and an unknown one gives nullopt instead of falling
    // back to some state.
    EXPECT_EQ(scriptedLocationFromName("Running"), std::nullopt);
    EXPECT_EQ(scriptedLocationFromName("on"), std::nullopt);
}

}  // namespace
}  // namespace arbook::engine
