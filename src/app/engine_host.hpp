#pragma once
// The headless engine the runner plays content in: a world with its frame
// hooks and the device services behaviours reach through current(): scripted
// input, the application, the screen and the location service. Stored
// settings live in a private temporary folder, so a run never reads or
// changes the user's own settings and every run starts from a first launch.
//
// The host makes its services current for its whole life: make one host at a
// time, and destroy it before making the next.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/run_summary.hpp"
#include "app/session_hooks.hpp"
#include "shell/stored_settings_scope.hpp"
#include "platform/core/world.hpp"
#include "platform/device/application.hpp"
#include "platform/device/location.hpp"
#include "platform/device/screen.hpp"
#include "platform/device/stored_settings.hpp"
#include "platform/input/input.hpp"
#include "platform/input/scripted_input.hpp"

namespace arbook::runner {

class EngineHost {
public:
    EngineHost();
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    engine::World& world() { return world_; }
    engine::ScriptedInput& scriptedInput() { return scriptedInput_; }
    engine::Input& input() { return input_; }
    engine::Application& application() { return application_; }
    engine::Screen& screen() { return screen_; }
    engine::LocationService& location() { return location_; }
    engine::StoredSettings& settings() { return *settings_; }
    SessionHooks& hooks() { return hooks_; }

    // Runs at the start of every step, before the frame: a window hands over
    // its events here and paces the frames.
    void setBeforeStep(std::function<void(double dt)> beforeStep) { beforeStep_ = std::move(beforeStep); }

    // One frame of `dt` seconds. When something asked the app to quit during
    // the frame, the app quits right after it.
    void step(double dt);

    // The app quits: every active behaviour hears OnApplicationQuit, the
    // application's quitting notification is raised, then the settings are
    // saved. Only the first call does anything.
    void quit();
    bool hasQuit() const { return quit_; }

    std::int64_t framesRun() const { return world_.frame() + 1; }
    // The scenes loaded and the lessons shown since the host was made.
    const RunRecord& record() const { return record_; }
    // Seconds of game time run, unscaled: pauses and slow motion count too.
    double gameSeconds() const { return world_.clock().unscaledTime; }
    // Failed calls into components since the host was made.
    long engineErrors() const;

private:
    // Declared first so it goes last: the settings file lives in it.
    struct PrivateFolder {
        std::filesystem::path path;  // empty when none could be made
        PrivateFolder();
        ~PrivateFolder();
    };

    PrivateFolder folder_;
    std::unique_ptr<engine::StoredSettings> settings_;
    engine::ScriptedInput scriptedInput_;
    engine::Input input_;
    engine::Application application_;
    engine::Screen screen_;
    engine::LocationService location_;
    // The scopes outlive the world, so objects destroyed with it still find
    // the services in their destroy moments.
    engine::InputScope inputScope_{input_};
    engine::ApplicationScope applicationScope_{application_};
    engine::ScreenScope screenScope_{screen_};
    engine::LocationServiceScope locationScope_{location_};
    StoredSettingsScope settingsScope_{*settings_};
    SessionHooks hooks_;
    engine::World world_;
    RunRecord record_;
    long errorsBefore_ = 0;
    bool quit_ = false;
    std::function<void(double)> beforeStep_;
};

}  // namespace arbook::runner
