/*
 * Separates a switch press from its effect: StartSwitchAnimation flips isOn, moves the switch and
 * hides the hint, while the lamps change only when Light gets a report. Light does not read isOn,
 * so the lamps follow the reports even where these differ from the switch.
 */
#include "lessons/LightControllerCircuit.hpp"

#include "lessons/circuit_glow.hpp"

#include "platform/anim/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"

namespace arbook {

void LightControllerCircuit::start() { circuit::startHintPulse(*hint, 1.3f); }

void LightControllerCircuit::StartSwitchAnimation() {
    const bool wasOn = isOn;
    isOn = !isOn;
    if (!wasOn) {
        switchMetal->SetBool("Switch", true);
        hint->setActive(false);
    } else {
        // The hint is hidden in both directions, and within this class only Light shows it again.
        hint->setActive(false);
        switchMetal->SetBool("Switch", false);
    }
}

// CanShow starts false, so a "hintOn" before the first lamp report does nothing. After "On",
// "hintOn", "hintOn" only the first "hintOn" acts. A switch press in between does not withdraw the
// permission.
void LightControllerCircuit::Light(std::string lightStatus) {
    if (lightStatus == "On") {
        circuit::setLit(*Lamp1, true);
        circuit::setLit(*Lamp2, true);
        CanShow = true;
    } else if (lightStatus == "Off") {
        circuit::setLit(*Lamp1, false);
        circuit::setLit(*Lamp2, false);
        CanShow = true;
    }
    // Each "hintOn" uses up the permission a lamp report gave.
    if (lightStatus == "hintOn" && CanShow) {
        hint->setActive(true);
        CanShow = false;
    }
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::LightControllerCircuit) {
    using arbook::LightControllerCircuit;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("Lamp1", &LightControllerCircuit::Lamp1)
        .field("Lamp2", &LightControllerCircuit::Lamp2)
        .field("isOn", &LightControllerCircuit::isOn, arbook::engine::MemberFlag::Private)
        .field("hint", &LightControllerCircuit::hint)
        .field("switchMetal", &LightControllerCircuit::switchMetal)
        .field("CanShow", &LightControllerCircuit::CanShow, arbook::engine::MemberFlag::Private)
        .method("StartSwitchAnimation", &LightControllerCircuit::StartSwitchAnimation)
        .method("Light", &LightControllerCircuit::Light);
}
