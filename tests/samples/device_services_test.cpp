// The location sample's outcomes and the dialler link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine_host.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/device/location.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "samples/GpsLocation.hpp"
#include "samples/GpsNavigation.hpp"
#include "samples/PhoneCall.hpp"

namespace arbook::device_services_test {
namespace {

using namespace engine;

// Checks a location routine under scripted service states, a location holder, and an image that
// dials on pointer down. The location tests choose the service's state first, then create the
// component and step the host, and judge the outcome by the exact list of logged lines. The
// dialling test sends pointer events to a small canvas and reads the links the application was
// asked to open.
class GpsNavigationTest : public ::testing::Test {
protected:
    // Steps whole seconds (60 frames each) and returns the lines logged.
    std::vector<std::string> run(int seconds) {
        GameObject::create("Gps").addComponent<GpsNavigation>();
        // The extra frame carries the run just past the whole second: run(1) makes 61 steps.
        for (int frame = 0; frame < seconds * 60 + 1; ++frame) host.step(1.0 / 60);
        return log.texts();
    }
    LogCapture log;
    runner::EngineHost host;
};

TEST_F(GpsNavigationTest, DisabledByTheUserLogsNothingAndStartsNothing) {
    host.location().setScripted(ScriptedLocation::Off);
    EXPECT_TRUE(run(1).empty());
    // Stopped shows that the component gave up before it asked the service to start.
    EXPECT_EQ(host.location().status(), LocationServiceStatus::Stopped);
}

TEST_F(GpsNavigationTest, FailureIsLoggedAtOnce) {
    host.location().setScripted(ScriptedLocation::Failing);
    GameObject::create("Gps").addComponent<GpsNavigation>();
    host.step(1.0 / 60);
    // A single step is enough, so a failed service is reported without waiting out the time limit.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Unable to determine device location"}));
}

TEST_F(GpsNavigationTest, RunningServiceLogsTheFixAtOnceAndStaysRunning) {
    // The last value is a double: near 1.7 billion a float can only hold multiples of 128, so the
    // .5 in the expected line would be lost.
    host.location().setScripted(ScriptedLocation::Running, {36.8f, 10.25f, 12.0f, 5.0f, 1700000000.5});
    GameObject::create("Gps").addComponent<GpsNavigation>();
    host.step(1.0 / 60);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Location: 36.8 10.25 12 5 1700000000.5"}));
    EXPECT_EQ(host.location().status(), LocationServiceStatus::Running);
}

TEST_F(GpsNavigationTest, InitializingTimesOutAfterTheTwentiethWaitEvenIfTheFixArrivesThen) {
    host.location().setScripted(ScriptedLocation::Initializing);
    GameObject::create("Gps").addComponent<GpsNavigation>();
    // 19 * 60 + 30 frames are 19.5 s, the middle of the 20th one-second wait, and nothing may be
    // logged yet.
    for (int frame = 0; frame < 19 * 60 + 30; ++frame) host.step(1.0 / 60);
    EXPECT_TRUE(log.texts().empty());
    // The fix comes during the 20th wait: still a time-out.
    host.location().setScripted(ScriptedLocation::Running, {1.0f, 2.0f, 3.0f, 4.0f, 5.0});
    // One more second ends at about 20.5 s, past the end of that wait. The running out of time
    // must win over the service that is now running.
    for (int frame = 0; frame < 60; ++frame) host.step(1.0 / 60);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Timed out"}));
}

TEST(GpsLocationTest, PositionReadsZeroWhateverTheSceneSets) {
    runner::EngineHost host;
    GpsLocation& gps = GameObject::create("Place").addComponent<GpsLocation>();
    // Non-zero values are stored on purpose, so that the zeros read through Position() cannot come
    // from an untouched field.
    gps.position = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(gps.Position().latitude, 0.0f);
    EXPECT_EQ(gps.Position().altitude, 0.0f);
}

TEST(PhoneCallTest, PointerDownDialsEvenWhenThePressIsDraggedAway) {
    runner::EngineHost host;
    host.screen().setSize(800, 600);
    host.world().beginBatch();
    GameObject& canvas = GameObject::create("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& button = GameObject::create("Call");
    button.transform().setParent(&canvas.transform());
    // The button is 100 by 100 around (200, 200), so the press lands on it and the later point
    // (600, 500) is well outside.
    button.addComponent<RectTransform>().setSizeDelta({100, 100});
    button.transform().setPosition({200, 200, 0});
    button.addComponent<Image>();
    button.addComponent<PhoneCall>();
    host.world().endBatch();
    host.step(1.0 / 60);
    auto& input = host.scriptedInput();
    input.mouseDown(0, 200, 200);
    host.step(1.0 / 60);
    // Checked before any release, which ties the call to the press alone.
    EXPECT_EQ(host.application().openedURIs(), (std::vector<std::string>{"tel://+15555550100"}));
    input.mouseMove(600, 500);
    host.step(1.0 / 60);
    input.mouseUp(0, 600, 500);
    host.step(1.0 / 60);
    // Dragging off and releasing elsewhere must neither cancel the call nor add a second one.
    EXPECT_EQ(host.application().openedURIs().size(), 1u);
}

}  // namespace
}  // namespace arbook::device_services_test
