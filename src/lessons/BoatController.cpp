/*
 * Sets one bool on the Animator of its own object and unlocks a button. awake has to store that
 * Animator first, since both friction methods use it without a check.
 */
#include "lessons/BoatController.hpp"

#include "platform/anim/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"

namespace arbook {

void BoatController::awake() { animator = gameObject().getComponent<engine::Animator>(); }

void BoatController::withFriction() { animator->SetBool("friction", true); }

void BoatController::withoutFriction() { animator->SetBool("friction", false); }

// Nothing in this class makes the button non-interactable again, so repeated calls at the end of
// later runs change nothing.
void BoatController::AnimationWithFrictionEnd() { without_friction->setInteractable(true); }

}  // namespace arbook

ARBOOK_REGISTER(arbook::BoatController) {
    using arbook::BoatController;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("animator", &BoatController::animator,
               arbook::engine::MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .field("without_friction", &BoatController::without_friction)
        .method("withFriction", &BoatController::withFriction)
        .method("withoutFriction", &BoatController::withoutFriction)
        .method("AnimationWithFrictionEnd", &BoatController::AnimationWithFrictionEnd);
}
