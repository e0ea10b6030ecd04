#include "ar/AR_UI.hpp"

#include "menus/swipe_menu.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/notification.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/required.hpp"
#include "platform/core/scene.hpp"
#include "platform/device/application.hpp"
#include "platform/scene/scene_manager.hpp"

namespace arbook {

using namespace engine;

namespace {
HandlerKey homeKey() { return HandlerKey::of(nullptr, &AR_UI::HomeScene); }
}  // namespace

void AR_UI::ExitApplication() {
    if (Application* app = Application::current()) app->requestQuit();
}

void AR_UI::HomeBtn() { startCoroutine(ResetHomeUI()); }

Routine AR_UI::ResetHomeUI() {
    SceneManager& scenes = SceneManager::current();
    // Made on every visit; each registration serves one unload (see HomeScene).
    scenes.sceneUnloaded().add(homeKey(), &AR_UI::HomeScene, labelFor(this, "HomeScene"));
    // The menu scene itself is never unloaded from here.
    Scene& active = scenes.getActiveScene();
    if (active.buildIndex() == 1) co_return;
    // The active scene itself, not the first loaded scene of its build index:
    // a lesson loaded twice must lose the copy the learner is looking at.
    AsyncOperationPtr operation = scenes.unloadSceneAsync(active);
    // A refused unload has written the engine's line; nothing more to show.
    if (!operation) co_return;
    while (true) {
        const float progress = operation->progress();
        if (progress < 0.9f) {
            progressBar->setFillAmount(progress / 0.9f);
            co_await nextFrame();
        } else {
            progressBar->setFillAmount(1.0f);
            co_return;
        }
    }
}

void AR_UI::HomeScene(Scene&) {
    // Withdrawn once it has served: a registration left standing would take
    // any later unload for a way home, such as a lesson whose page left the
    // camera while its topic's scene stays active.
    SceneManager::current().sceneUnloaded().remove(homeKey());
    Scene& active = SceneManager::current().getActiveScene();
    GameObject* canvas = nullptr;
    for (GameObject* root : active.rootObjects())
        if (root->name() == "Canvas") {
            canvas = root;
            break;
        }
    if (!canvas)
        throw MissingReferenceError("the active scene \"" + active.name() +
                                    "\" has no root object named \"Canvas\"");
    canvas->setActive(true);
    GameObject& holder = requireChild(requireChild(requireChild(*canvas, 0), 0), 0);
    requireComponent<swipe_menu>(holder).resetUI();
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::AR_UI) {
    using arbook::AR_UI;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("progressHolder", &AR_UI::progressHolder)
        .field("progressBar", &AR_UI::progressBar, arbook::engine::MemberFlag::Required)
        .method("ExitApplication", &AR_UI::ExitApplication)
        .method("HomeBtn", &AR_UI::HomeBtn)
        .method("ResetHomeUI", &AR_UI::ResetHomeUI);
}
