// Session commands reach the tracker: `found`/`lost`/`vpress`/`vrelease`
// name what the camera sees, and names the open scenes lack are refused.
#include <gtest/gtest.h>

#include <string>

#include "app/play_session.hpp"
#include "platform/ar/image_target.hpp"
#include "platform/ar/trackable_event_handler.hpp"
#include "platform/ar/virtual_button.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"

namespace arbook {
namespace {

using engine::GameObject;

// Builds a small scene with one active target holding a virtual button and one inactive target.
// The host and the scene live for a whole test, so state set by one run is seen by the next.
class ArSessionTest : public ::testing::Test {
public:
    ArSessionTest() {
        auto& page = GameObject::create("Lungs");
        target = &page.addComponent<engine::ImageTargetBehaviour>();
        target->TrackableName = "Lungs";
        page.addComponent<engine::DefaultTrackableEventHandler>();
        auto& area = GameObject::create("Area");
        area.transform().setParent(&page.transform(), false);
        button = &area.addComponent<engine::VirtualButtonBehaviour>();
        button->VirtualButtonName = "ShowInside";
        // Known by name even while inactive.
        auto& later = GameObject::create("Later");
        later.addComponent<engine::ImageTargetBehaviour>().TrackableName = "Heart";
        later.setActive(false);
    }

    // Returns the failures as text, so an empty string means that no command failed; line numbers
    // in it start at 1 under the name ar.session.
    std::string run(const std::string& text) {
        return runner::test::playSession(host, text, "ar.session", outcome);
    }

    // A member, so it is constructed before the fixture's constructor body creates its objects.
    runner::EngineHost host;
    engine::ImageTargetBehaviour* target = nullptr;
    engine::VirtualButtonBehaviour* button = nullptr;
    runner::SessionOutcome outcome;
};

TEST_F(ArSessionTest, CommandsFeedTheTrackerAndTakeEffectInTheNextFrame) {
    EXPECT_EQ(run("found Lungs\nvpress ShowInside\n"), "");
    EXPECT_EQ(target->status(), engine::TrackableStatus::Tracked);
    EXPECT_TRUE(button->Pressed());
    // Heart belongs to the deactivated object, so an empty result here shows that inactive targets
    // are accepted by name.
    EXPECT_EQ(run("vrelease ShowInside\nfound Heart\nlost Heart\n"), "");
    EXPECT_FALSE(button->Pressed());
    EXPECT_EQ(run("lost Lungs\n"), "");
    EXPECT_EQ(target->status(), engine::TrackableStatus::NoPose);
}

TEST_F(ArSessionTest, UnknownNamesAreRefused) {
    // Lungs does exist, but as an image target, so vrelease must look among virtual buttons alone
    // to refuse it.
    const std::string failures = run("found Page12\nlost Page12\nvpress Play2\nvrelease Lungs\n");
    for (const char* line : {"ar.session:1: found: no image target named Page12",
                             "ar.session:2: lost: no image target named Page12",
                             "ar.session:3: vpress: no virtual button named Play2",
                             "ar.session:4: vrelease: no virtual button named Lungs"})
        EXPECT_NE(failures.find(line), std::string::npos) << failures;
    // All four are counted, so a refused command does not end the session.
    EXPECT_EQ(outcome.commandsFailed, 4);
}

}  // namespace
}  // namespace arbook
