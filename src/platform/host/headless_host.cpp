/*
 * Runs the engine without a window, one explicit step at a time. A step calls the optional
 * callback, advances the world, and then acts on a quit request made meanwhile. Settings live in a
 * folder made for this run and removed with the host.
 */
#include "platform/host/headless_host.hpp"

#include "platform/core/call_boundary.hpp"
#include "platform/core/log.hpp"
#include "platform/device/stored_settings.hpp"
#include "platform/host/run_folder.hpp"
#include "platform/render/render_backend.hpp"

namespace arbook::engine {

HeadlessHost::PrivateFolder::PrivateFolder() : path(makeRunFolder()) {}

HeadlessHost::PrivateFolder::~PrivateFolder() { removeRunFolder(path); }

namespace {
// An empty folder path means settings in memory, and the starting file is then not read. A failed
// copy is logged and the run goes on.
std::unique_ptr<StoredSettings> settingsIn(const std::filesystem::path& folder,
                                           const std::optional<std::filesystem::path>& startFrom) {
    if (folder.empty()) return std::make_unique<StoredSettings>();
    const std::filesystem::path file = folder / "settings.json";
    if (startFrom) {
        std::error_code ec;
        std::filesystem::copy_file(*startFrom, file, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            Log::warning("cannot start from the settings in " + startFrom->string() + ": " + ec.message());
    }
    return std::make_unique<StoredSettings>(file.string());
}
}  // namespace

// folder_ must be declared before settings_, because its path is read while settings_ is built.
HeadlessHost::HeadlessHost(HostOptions options) : settings_(settingsIn(folder_.path, options.startSettings)) {
    if (folder_.path.empty())
        Log::warning("no temporary folder for this run's settings: they are kept in memory");
    application_.setPersistentDataPath(folder_.path.string());
    application_.setVersion(options.version);
    // Remembers the failures counted so far, so engineErrors reports those added since this point.
    errorsBefore_ = callFailureCount();

    world_.addHook(FrameStep::Input,
                   [this] { input_.beginFrame(scriptedInput_, world_.clock().unscaledDeltaTime); });
    // The rendering step's backend is headless until the program sets another.
    world_.service<FrameRendering>();
    application_.pauseChanged().add({}, [this](bool paused) { world_.sendPause(paused); });
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::step(double dt) {
    if (beforeStep_) beforeStep_(dt);
    world_.step(dt);
    if (application_.quitRequested()) quit();
}

void HeadlessHost::quit() {
    // The flag is set before the handlers run, so a handler that calls quit again returns here,
    // and settings are saved once, after the handlers.
    if (quit_) return;
    quit_ = true;
    world_.sendQuit();
    application_.raiseQuit();
    settings_->save();
}

long HeadlessHost::engineErrors() const { return callFailureCount() - errorsBefore_; }

}  // namespace arbook::engine
