#pragma once
// Steers a character on the navigation plane with the on-screen joystick,
// relative to the main camera, and feeds the stick's strength to the
// character's animation controller.
#include "platform/anim/animator.hpp"
#include "platform/core/component.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/physics/fwd.hpp"
#include "platform/ui/fwd.hpp"

namespace arbook {

class TestCharacter : public engine::Behaviour, public engine::AnimatorMoveHandler {
public:
    engine::Ref<engine::Joystick> joystick;

    void start() override;
    void update() override;
    // The root-motion moment: the agent carries the animation's movement.
    void OnAnimatorMove() override;

private:
    ARBOOK_REFLECTION_ACCESS(TestCharacter);
    void CheckRootMotion();

    engine::Ref<engine::NavMeshAgent> _agent;
    float rotationSpeed = 10.0f;
    engine::Ref<engine::Animator> _animator;
    bool hasRootMotion = false;
};

}  // namespace arbook
