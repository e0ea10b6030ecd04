#pragma once
// The running app as the platform sees it: quitting, pausing, the frame-rate
// wish, opening links, and what kind of device it runs on. The world owns one
// instance and makes it current with an ApplicationScope; behaviours reach it
// through Application::current().
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/current.hpp"
#include "platform/core/notification.hpp"

namespace arbook::engine {

enum class DeviceKind { Unknown, Handheld, Console, Desktop };

// How much of each frame background loading may take.
enum class ThreadPriority { Low, BelowNormal, Normal, High };

class Application {
public:
    using OpenUriHook = std::function<void(const std::string& uri)>;

    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The instance made current by the innermost live ApplicationScope, or null.
    static Application* current();

    // Asks the engine to stop after the current frame.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Raised once when the app quits. The engine calls raiseQuit(); later calls
    // do nothing. Raising also counts as a quit request.
    Notification<>& quitting() { return quitting_; }
    void raiseQuit();
    bool hasQuit() const { return quitRaised_; }

    // Raised with true when the app goes to the background, false when it
    // comes back; only real changes are raised.
    Notification<bool>& pauseChanged() { return pauseChanged_; }
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }

    // -1 leaves the frame rate to the platform.
    ThreadPriority backgroundLoadingPriority() const { return loadingPriority_; }
    void setBackgroundLoadingPriority(ThreadPriority priority) { loadingPriority_ = priority; }

    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

    // Hands the link to the hook. The default hook opens nothing: it logs
    // "open URI: <uri>" at debug level and records the link in openedURIs().
    void openURI(std::string_view uri);
    // An empty hook puts the default one back.
    void setOpenUriHook(OpenUriHook hook);
    const std::vector<std::string>& openedURIs() const { return openedURIs_; }

    DeviceKind deviceKind() const { return deviceKind_; }
    void setDeviceKind(DeviceKind kind) { deviceKind_ = kind; }

    // The platform the app believes it runs on ("Linux" unless the runner says otherwise).
    const std::string& platform() const { return platform_; }
    void setPlatform(std::string name) { platform_ = std::move(name); }

    // The folder for files the app keeps between runs.
    const std::string& persistentDataPath() const { return persistentDataPath_; }
    void setPersistentDataPath(std::string path) { persistentDataPath_ = std::move(path); }

    const std::string& version() const { return version_; }
    void setVersion(std::string version) { version_ = std::move(version); }

private:
    bool quitRequested_ = false;
    bool quitRaised_ = false;
    bool paused_ = false;
    int targetFrameRate_ = -1;
    ThreadPriority loadingPriority_ = ThreadPriority::Normal;
    DeviceKind deviceKind_ = DeviceKind::Unknown;
    std::string platform_ = "Linux";
    std::string persistentDataPath_;
    std::string version_;
    Notification<> quitting_;
    Notification<bool> pauseChanged_;
    OpenUriHook openUriHook_;
    std::vector<std::string> openedURIs_;
};

// Makes a Application current for its lifetime and restores the previous one.
using ApplicationScope = CurrentScope<Application>;

}  // namespace arbook::engine
