#pragma once
// A circuit with two lamps lit by the scene's reports ("On", "Off", "hintOn")
// while the switch control only moves the switch. The hint comes back only
// on a "hintOn" that follows a lamp report.
#include <string>

#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/render/renderer.hpp"

namespace arbook {

class LightControllerCircuit : public engine::Behaviour {
public:
    engine::Ref<engine::MeshRenderer> Lamp1;
    engine::Ref<engine::MeshRenderer> Lamp2;
    engine::Ref<engine::GameObject> hint;
    engine::Ref<engine::Animator> switchMetal;

    void start() override;
    void StartSwitchAnimation();
    // Reports are compared exactly: "on" or "ON" do nothing.
    void Light(std::string lightStatus);

private:
    ARBOOK_REFLECTION_ACCESS(LightControllerCircuit);
    bool isOn = false;
    bool CanShow = false;
};

}  // namespace arbook
