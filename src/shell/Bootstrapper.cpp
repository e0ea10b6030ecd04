/*
 * Loads the configured scene asynchronously from a coroutine and updates a fill image each frame
 * until the operation is done. Scene activation is held back at first and allowed once the
 * reported progress reaches 0.9.
 */
#include "shell/Bootstrapper.hpp"

#include <algorithm>

#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/scene/scene_manager.hpp"

namespace arbook {

using namespace engine;

void Bootstrapper::start() { startCoroutine(LoadSceneAsync()); }

Routine Bootstrapper::LoadSceneAsync() {
    AsyncOperationPtr operation = SceneManager::current().loadSceneAsync(sceneToLoad, LoadSceneMode::Single);
    // A refused load has already written the engine's line; the boot scene stays.
    if (!operation) co_return;
    operation->setAllowSceneActivation(false);
    while (!operation->isDone()) {
        // Rescaled so that 0.9, the activation threshold below, counts as a full mask: a progress
        // of 0.45 gives a target of 0.5.
        const float target = std::clamp(operation->progress() / 0.9f, 0.0f, 1.0f);
        const float t = std::clamp(Time::deltaTime() * loadingSpeed, 0.0f, 1.0f);
        const float fill = loadingMask->fillAmount();
        // At loadingSpeed 0.5 and a 0.02 s frame t is 0.01, so a fill of 0 with a target of 1
        // moves to 0.01.
        loadingMask->setFillAmount(fill + (target - fill) * t);
        // Activation does not wait for the mask to fill.
        if (operation->progress() >= 0.9f) operation->setAllowSceneActivation(true);
        co_await nextFrame();
    }
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::Bootstrapper) {
    using arbook::Bootstrapper;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("sceneToLoad", &Bootstrapper::sceneToLoad)
        .field("loadingMask", &Bootstrapper::loadingMask, arbook::engine::MemberFlag::Required)
        .field("loadingSpeed", &Bootstrapper::loadingSpeed)
        .method("LoadSceneAsync", &Bootstrapper::LoadSceneAsync);
}
