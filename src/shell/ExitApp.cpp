/*
 * Passes a click on to the application as a quit request, and does nothing when there is no
 * current application.
 */
#include "shell/ExitApp.hpp"

#include "platform/core/reflection.hpp"
#include "platform/device/application.hpp"

namespace arbook {

void ExitApp::OnClickExitApp() {
    if (engine::Application* app = engine::Application::current()) app->requestQuit();
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::ExitApp) {
    using arbook::ExitApp;
    t.component().base<arbook::engine::Behaviour>().method("OnClickExitApp", &ExitApp::OnClickExitApp);
}
