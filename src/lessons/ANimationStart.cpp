/*
 * Runs one stage at a time, with control passing from button presses to animation events.
 * StartAnimation() picks the stage, remembers its button in TargetButton and sets the animator's
 * parameters. State forwards the events to ANimationStart::Alert(), where "Started" locks out
 * further presses and "Ended" lifts the lock. TargetButton must be set before either event
 * arrives, since both act on it.
 */
#include "lessons/ANimationStart.hpp"

#include <algorithm>

#include "platform/anim/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/tween/ease.hpp"
#include "platform/tween/tween.hpp"

namespace arbook {

using namespace engine;

void ANimationStart::StartAnimation(int WichOne) {
    if (Started) return;
    // Five stages, each with its animation, model and button.
    const std::size_t shortest = std::min({devision_cellulaire.size(), devision.size(), Buttons.size()});
    // Checked before anything changes, because the loop below indexes all five stages whichever
    // was chosen. With list sizes 5, 5 and 4 even stage 0 is refused.
    if (WichOne < 0 || WichOne >= stageCount || shortest < static_cast<std::size_t>(stageCount)) {
        Log::info("ANimationStart: no stage " + std::to_string(WichOne) + " among " +
                  std::to_string(shortest) + " complete stages; the press is ignored");
        return;
    }
    const auto chosen = static_cast<std::size_t>(WichOne);
    Log::info("pressed");
    devision_cellulaire[chosen]->SetTrigger("Reset");
    TargetButton = Buttons[chosen];
    devision[chosen]->setActive(true);
    for (std::size_t i = 0; i < static_cast<std::size_t>(stageCount); ++i) {
        // The chosen button stays visible, since the "Started" event animates it.
        if (i == chosen) continue;
        devision[i]->setActive(false);
        Buttons[i]->setActive(false);
    }
    devision_cellulaire[chosen]->SetBool("Start", true);
}

void ANimationStart::Alert(std::string message) {
    if (message == "Started") {
        Tween::scale(*TargetButton, Vector3(0.3f, 0.3f, 0.0f), 0.5f)
            .setEase(Ease::InOutCubic)
            .setLoopPingPong();
        Started = true;
        Log::info("startedAlertAlert");
    } else if (message == "Ended") {
        // Cancelled before the scale is set, or the running tween could overwrite it. The tween
        // may stop at any size, so the resting scale is written outright.
        Tween::cancel(*TargetButton);
        TargetButton->transform().setLocalScale(Vector3(0.1831333f, 0.1831333f, 0.1831333f));
        // Bounds the loop by the list as it is now: three buttons restore three, and seven restore
        // only the first five.
        const std::size_t buttons = std::min(Buttons.size(), static_cast<std::size_t>(stageCount));
        for (std::size_t i = 0; i < buttons; ++i) Buttons[i]->setActive(true);
        Started = false;
        Log::info("end reached");
    }
}

// Other event names stop here, without touching script.
void State::Alert(std::string message) {
    if (message == "Started" || message == "Ended") script->Alert(message);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::ANimationStart) {
    using arbook::ANimationStart;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("devision_cellulaire", &ANimationStart::devision_cellulaire)
        .field("devision", &ANimationStart::devision)
        .field("Buttons", &ANimationStart::Buttons)
        .field("TargetButton", &ANimationStart::TargetButton)
        .field("Started", &ANimationStart::Started)
        .method("StartAnimation", &ANimationStart::StartAnimation)
        .method("Alert", &ANimationStart::Alert);
}

ARBOOK_REGISTER(arbook::State) {
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("script", &arbook::State::script)
        .method("Alert", &arbook::State::Alert);
}
