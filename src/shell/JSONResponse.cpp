/*
 * Switches from the intro video to the interface on the clip's end event, on the stored setting or
 * on a press, and clears that setting when the application quits. The quit handler is added in
 * awake and the end-of-clip handler in start; onDestroy withdraws both. Each route activates the
 * same UI object, so it does not matter which comes first.
 */
#include "shell/JSONResponse.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/device/application.hpp"
#include "platform/device/stored_settings.hpp"
#include "platform/input/input.hpp"

namespace arbook {

using namespace engine;

namespace {
// Shared by the read in start and the deletion on quit, which must agree on the key.
constexpr const char* skipIntroKey = "DONT_PLAY_INTRO";
}  // namespace

void JSONResponse::awake() {
    if (Application* app = Application::current())
        app->quitting().add(this, &JSONResponse::OnQuitting, "OnQuitting");
}

void JSONResponse::start() {
    videoPlayer->endReached().add(this, &JSONResponse::EndReached, "EndReached");
    StoredSettings* settings = StoredSettings::current();
    // The default of 0 lets the video play on when the setting is absent.
    if (settings && settings->getInt(skipIntroKey, 0) == 1) {
        videoPlayer->stop();
        UI->setActive(true);
    }
}

void JSONResponse::update() {
    Input* input = Input::current();
    // A finger down drives mouse button 0, so this covers the first touch too.
    const bool pressed = input && (input->getMouseButton(0) || input->touchCount() > 0);
    if (!pressed) return;
    // Unsubscribing before the stop means that stopping the player cannot lead to EndReached.
    videoPlayer->endReached().remove(this, &JSONResponse::EndReached);
    videoPlayer->stop();
    UI->setActive(true);
}

void JSONResponse::EndReached(VideoPlayer&) { UI->setActive(true); }

void JSONResponse::OnClickExitApp() {
    if (Application* app = Application::current()) app->requestQuit();
}

void JSONResponse::OnQuitting() {
    // Deleting the key works like storing 0, because the read in start falls back to 0.
    if (StoredSettings* settings = StoredSettings::current()) settings->deleteKey(skipIntroKey);
}

void JSONResponse::onDestroy() {
    // The player and the application may outlive this component.
    if (videoPlayer) videoPlayer->endReached().remove(this, &JSONResponse::EndReached);
    if (Application* app = Application::current()) app->quitting().remove(this, &JSONResponse::OnQuitting);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::JSONResponse) {
    using arbook::JSONResponse;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("videoPlayer", &JSONResponse::videoPlayer)
        .field("UI", &JSONResponse::UI)
        .method("OnClickExitApp", &JSONResponse::OnClickExitApp);
}
