/*
 * Carries the app's quit, pause and link events; for quit and pause the state changes before the
 * notification is raised, so a listener that asks the object sees the new state.
 */
#include "platform/device/application.hpp"

#include "platform/core/log.hpp"

namespace arbook::engine {
Application::Application() { setOpenUriHook({}); }

Application* Application::current() { return CurrentScope<Application>::find(); }

void Application::raiseQuit() {
    if (quitRaised_) return;
    // Set before raising, so a listener that calls raiseQuit() again returns at once.
    quitRaised_ = true;
    quitRequested_ = true;
    quitting_.raise();
}

void Application::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    pauseChanged_.raise(paused);
}

void Application::openURI(std::string_view uri) {
    // A copy, so a hook that replaces itself while it runs stays alive.
    OpenUriHook hook = openUriHook_;
    hook(std::string(uri));
}

void Application::setOpenUriHook(OpenUriHook hook) {
    if (hook) {
        openUriHook_ = std::move(hook);
        return;
    }
    openUriHook_ = [this](const std::string& uri) {
        Log::debug("open URI: " + uri);
        openedURIs_.push_back(uri);
    };
}

}  // namespace arbook::engine
