#pragma once
// The thermometer: its mercury column creeps up while a "hot" object touches
// it, down while a "cold" one does, and drifts back to room level once a
// contact ends. The column shows only by its height (its local scale y).
//
// Every physics step of a contact starts a one-step Hot or Cold routine that
// moves the column the fraction `time` of its way to the target; `time` grows
// by 0.1 per second of contact, so the column first creeps and then closes in.
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/physics/trigger_handler.hpp"

namespace arbook {

class Thermometer : public engine::Behaviour, public engine::TriggerHandler {
public:
    static constexpr float coldLevel = 0.4f;
    static constexpr float roomLevel = 0.7f;
    static constexpr float hotLevel = 0.98f;
    // Growth of the contact factor and of the return's factor, per second.
    static constexpr float rate = 0.1f;
    static constexpr float restingTime = 0.01f;

    engine::Ref<engine::GameObject> mercry;
    engine::Vector3 offset = engine::Vector3::zero();
    float time = restingTime;
    bool temp = false;
    float yt = 0.0f;

    void start() override;
    void update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    engine::Routine Cold(float from);
    engine::Routine Hot(float from);
    engine::Routine ambient(float from);

private:
    // One step towards `target` from `from` by the clamped contact factor.
    void approach(float from, float target);
};

}  // namespace arbook
