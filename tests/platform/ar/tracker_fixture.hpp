#pragma once
// A world with image targets built in code: a page's target object with its
// default handler, and virtual buttons under it. Reports go through the
// world's scripted tracker and arrive in step 1 of the next frame.
#include <string>

#include "platform/ar/image_target.hpp"
#include "platform/ar/object_tracker.hpp"
#include "platform/ar/trackable_event_handler.hpp"
#include "platform/ar/virtual_button.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "support/call_recorder.hpp"
#include "support/headless_fixture.hpp"

namespace arbook::engine_ar_test {

class TrackerFixture : public test::CapturedLog, public test::Headless<engine::World> {
public:
    TrackerFixture() { testing::calls().clear(); }

    template <class Handler = engine::DefaultTrackableEventHandler>
    engine::GameObject& page(const std::string& name) {
        auto& object = engine::GameObject::create(name);
        object.addComponent<engine::ImageTargetBehaviour>().TrackableName = name;
        object.addComponent<Handler>();
        return object;
    }

    engine::VirtualButtonBehaviour& button(engine::GameObject& page, const std::string& name) {
        auto& object = engine::GameObject::create(name);
        object.transform().setParent(&page.transform(), false);
        auto& button = object.addComponent<engine::VirtualButtonBehaviour>();
        button.VirtualButtonName = name;
        return button;
    }

    static engine::ImageTargetBehaviour& target(engine::GameObject& page) {
        return *page.getComponent<engine::ImageTargetBehaviour>();
    }

    engine::ScriptedTracker& camera() { return tracker.scripted(); }

    engine::World& world = host;
    engine::ObjectTracker& tracker = world.service<engine::ObjectTracker>();
};

}  // namespace arbook::engine_ar_test
