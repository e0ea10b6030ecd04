#pragma once
// The headless engine: a world with its frame hooks and the device services
// behaviours reach through current(): scripted input, the application, the
// screen, the location service and stored settings. The settings live in a
// private temporary folder, so a run never reads or changes the user's own
// settings and every run starts from a first launch.
//
// The host is where a program chooses its backends: it makes the services,
// installs them for its whole life and takes them down after the world.
// Make one host at a time, and destroy it before making the next.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/world.hpp"
#include "platform/device/application.hpp"
#include "platform/device/fwd.hpp"
#include "platform/device/location.hpp"
#include "platform/device/screen.hpp"
#include "platform/device/stored_settings_scope.hpp"
#include "platform/input/input.hpp"
#include "platform/input/scripted_input.hpp"

namespace arbook::engine {

struct HostOptions {
    // What Application::version() reports.
    std::string version = "0.0.0";
    // A stored-settings file the run starts from: copied into the run's own
    // folder, never written.
    std::optional<std::filesystem::path> startSettings;
};

class HeadlessHost {
public:
    explicit HeadlessHost(HostOptions options = {});
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    World& world() { return world_; }
    const World& world() const { return world_; }
    ScriptedInput& scriptedInput() { return scriptedInput_; }
    Input& input() { return input_; }
    Application& application() { return application_; }
    Screen& screen() { return screen_; }
    LocationService& location() { return location_; }
    StoredSettings& settings() { return *settings_; }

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
    std::unique_ptr<StoredSettings> settings_;
    ScriptedInput scriptedInput_;
    Input input_;
    Application application_;
    Screen screen_;
    LocationService location_;
    // The scopes outlive the world, so objects destroyed with it still find
    // the services in their destroy moments.
    InputScope inputScope_{input_};
    ApplicationScope applicationScope_{application_};
    ScreenScope screenScope_{screen_};
    LocationServiceScope locationScope_{location_};
    StoredSettingsScope settingsScope_{*settings_};
    World world_;
    long errorsBefore_ = 0;
    bool quit_ = false;
    std::function<void(double)> beforeStep_;
};

}  // namespace arbook::engine
