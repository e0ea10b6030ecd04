#pragma once
// The engine host the runner plays content in: the engine's headless host
// (platform/host) with the session hooks the app's modules install and the
// record of what a run showed.
//
// Make one host at a time, and destroy it before making the next.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/run_summary.hpp"
#include "app/session_hooks.hpp"
#include "platform/host/headless_host.hpp"

namespace arbook::runner {

class EngineHost {
public:
    EngineHost();
    // Starts from a copy of `settings` (a stored-settings file), as if a
    // previous run had left it; the file itself is never written.
    explicit EngineHost(const std::filesystem::path& settings);
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    engine::HeadlessHost& engine() { return host_; }
    engine::World& world() { return host_.world(); }
    engine::ScriptedInput& scriptedInput() { return host_.scriptedInput(); }
    engine::Input& input() { return host_.input(); }
    engine::Application& application() { return host_.application(); }
    engine::Screen& screen() { return host_.screen(); }
    engine::LocationService& location() { return host_.location(); }
    engine::StoredSettings& settings() { return host_.settings(); }
    SessionHooks& hooks() { return hooks_; }

    void setBeforeStep(std::function<void(double dt)> beforeStep) {
        host_.setBeforeStep(std::move(beforeStep));
    }
    // One frame of `dt` seconds; see HeadlessHost::step.
    void step(double dt) { host_.step(dt); }
    void quit() { host_.quit(); }
    bool hasQuit() const { return host_.hasQuit(); }

    std::int64_t framesRun() const { return host_.framesRun(); }
    // The scenes loaded and the lessons shown since the host was made.
    const RunRecord& record() const { return record_; }
    double gameSeconds() const { return host_.gameSeconds(); }
    long engineErrors() const { return host_.engineErrors(); }

private:
    explicit EngineHost(std::optional<std::filesystem::path> settings);

    // The hooks outlive the world, as the modules' hooks refer to them.
    SessionHooks hooks_;
    engine::HeadlessHost host_;
    RunRecord record_;
};

}  // namespace arbook::runner
