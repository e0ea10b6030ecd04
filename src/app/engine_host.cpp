/*
 * Builds the runner's engine host: the public constructors end in the private one, which installs
 * the session hooks and then records the scenes that the scene manager reports as loaded.
 */
#include "app/engine_host.hpp"

#include "app/ar_session_hooks.hpp"
#include "app/ui_session_hooks.hpp"
#include "platform/core/scene.hpp"
#include "platform/scene/scene_manager.hpp"

#ifndef ARBOOK_VERSION
#define ARBOOK_VERSION "0.0.0"
#endif

namespace arbook::runner {

EngineHost::EngineHost() : EngineHost(std::optional<std::filesystem::path>()) {}

// Wrapping the path in an optional selects the private constructor; the bare path would select
// this one again.
EngineHost::EngineHost(const std::filesystem::path& settings)
    : EngineHost(std::optional<std::filesystem::path>(settings)) {}

EngineHost::EngineHost(std::optional<std::filesystem::path> settings)
    : host_(engine::HostOptions{ARBOOK_VERSION, std::move(settings)}) {
    installArSessionHooks(*this);
    installUiSessionHooks(*this);
    engine::World& world = host_.world();
    // The handler keeps `this`, so the host must stay at one address.
    world.service<engine::SceneManager>().sceneLoaded().add(
        {}, [this, &world](engine::Scene& scene, engine::LoadSceneMode) {
            record_.scenesLoaded.add(scene.name());
            if (isPageLesson(world, scene.name())) record_.lessonsShown.add(scene.name());
        });
}

EngineHost::~EngineHost() = default;

}  // namespace arbook::runner
