/*
 * Checks the tracking commands of a session script against the open scenes before handing them to
 * the scripted tracker. A name is looked up among the scenes' components: a miss comes back as the
 * text of the refusal, a hit is passed on and answered with nullopt. The scenes are searched again
 * at each command, so a scene change needs no notice here, and the same search answers whether a
 * scene name is a page's lesson.
 */
#include "app/ar_session_hooks.hpp"

#include <memory>
#include <string>

#include "app/engine_host.hpp"
#include "platform/ar/image_target.hpp"
#include "platform/ar/object_tracker.hpp"
#include "platform/ar/scripted_tracker.hpp"
#include "platform/ar/virtual_button.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"

namespace arbook::runner {

namespace {

// Whether a component of type T in the open scenes answers to `name`.
template <class T, class Name>
bool sceneHas(engine::World& world, std::string_view name, Name nameOf) {
    // The `true` takes in components on inactive objects, so a target can be named before its
    // object is switched on. The first match ends the walk; duplicates make no difference.
    for (const auto& scene : world.scenes())
        for (const engine::GameObject* root : scene->rootObjects())
            for (const T* component : root->getComponentsInChildren<T>(true))
                if (nameOf(*component) == name) return true;
    return false;
}

class ArTrackerHook final : public TrackerScriptHook {
public:
    explicit ArTrackerHook(engine::World& world) : world_(world) {}

    std::optional<std::string> found(std::string_view target) override {
        if (auto refused = checkTarget(target)) return refused;
        tracker().found(std::string(target));
        return std::nullopt;
    }
    // A page still in view may go out of it after its scene went: the
    // learner takes the book away once the menus are back.
    std::optional<std::string> lost(std::string_view target) override {
        // The refusal stands only if the tracker does not have the target in view either. With the
        // scene of Page12 closed but Page12 still in view, checkTarget refuses, isInView is true,
        // and the loss goes through.
        if (auto refused = checkTarget(target); refused && !objectTracker().isInView(target)) return refused;
        tracker().lost(std::string(target));
        return std::nullopt;
    }
    std::optional<std::string> press(std::string_view button) override {
        if (auto refused = checkButton(button)) return refused;
        tracker().press(std::string(button));
        return std::nullopt;
    }
    std::optional<std::string> release(std::string_view button) override {
        if (auto refused = checkButton(button)) return refused;
        tracker().release(std::string(button));
        return std::nullopt;
    }

private:
    engine::ObjectTracker& objectTracker() { return world_.service<engine::ObjectTracker>(); }
    engine::ScriptedTracker& tracker() { return objectTracker().scripted(); }

    std::optional<std::string> checkTarget(std::string_view name) {
        if (sceneHas<engine::ImageTargetBehaviour>(
                world_, name, [](const auto& t) -> const std::string& { return t.trackableName(); }))
            return std::nullopt;
        return "no image target named " + std::string(name);
    }
    std::optional<std::string> checkButton(std::string_view name) {
        if (sceneHas<engine::VirtualButtonBehaviour>(
                world_, name, [](const auto& b) -> const std::string& { return b.virtualButtonName(); }))
            return std::nullopt;
        return "no virtual button named " + std::string(name);
    }

    // A plain reference, so the world must outlive the hook that the host's hooks share.
    engine::World& world_;
};

}  // namespace

bool isPageLesson(engine::World& world, std::string_view scene) {
    return sceneHas<engine::ImageTargetBehaviour>(
        world, scene, [](const auto& t) -> const std::string& { return t.trackableName(); });
}

void installArSessionHooks(EngineHost& host) {
    // Asked for its effect alone: the result is dropped, but the world has its object tracker from
    // here on rather than from the first command.
    host.world().service<engine::ObjectTracker>();
    host.hooks().tracker = std::make_shared<ArTrackerHook>(host.world());
}

}  // namespace arbook::runner
