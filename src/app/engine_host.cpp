#include "app/engine_host.hpp"

#include <string>

#include "app/ar_session_hooks.hpp"
#include "app/run_folder.hpp"
#include "app/ui_session_hooks.hpp"
#include "platform/core/call_boundary.hpp"
#include "platform/core/log.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/scene/scene_manager.hpp"

#ifndef ARBOOK_VERSION
#define ARBOOK_VERSION "0.0.0"
#endif

namespace arbook::runner {

EngineHost::PrivateFolder::PrivateFolder() : path(makeRunFolder()) {}

EngineHost::PrivateFolder::~PrivateFolder() { removeRunFolder(path); }

EngineHost::EngineHost()
    : settings_(folder_.path.empty()
                    ? std::make_unique<engine::StoredSettings>()
                    : std::make_unique<engine::StoredSettings>((folder_.path / "settings.json").string())) {
    if (folder_.path.empty())
        engine::Log::warning("no temporary folder for this run's settings: they are kept in memory");
    application_.setPersistentDataPath(folder_.path.string());
    application_.setVersion(ARBOOK_VERSION);
    errorsBefore_ = engine::callFailureCount();

    world_.addHook(engine::FrameStep::Input,
                   [this] { input_.beginFrame(scriptedInput_, world_.clock().unscaledDeltaTime); });
    // The rendering step's backend is headless until the runner sets another.
    world_.service<engine::FrameRendering>();
    installArSessionHooks(*this);
    installUiSessionHooks(*this);
    application_.pauseChanged().add({}, [this](bool paused) { world_.sendPause(paused); });
    world_.service<engine::SceneManager>().sceneLoaded().add(
        {}, [this](engine::Scene& scene, engine::LoadSceneMode) {
            record_.scenesLoaded.add(scene.name());
            if (isPageLesson(world_, scene.name())) record_.lessonsShown.add(scene.name());
        });
}

EngineHost::~EngineHost() = default;

void EngineHost::step(double dt) {
    if (beforeStep_) beforeStep_(dt);
    world_.step(dt);
    if (application_.quitRequested()) quit();
}

void EngineHost::quit() {
    if (quit_) return;
    quit_ = true;
    world_.sendQuit();
    application_.raiseQuit();
    settings_->save();
}

long EngineHost::engineErrors() const { return engine::callFailureCount() - errorsBefore_; }

}  // namespace arbook::runner
