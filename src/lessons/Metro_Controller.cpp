/*
 * Toggles a view by inverting a bool that lives in the Animator itself, so there is no second copy
 * here to keep in step. awake has to store the Animator before ExplodView uses it.
 */
#include "lessons/Metro_Controller.hpp"

#include "platform/anim/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"

namespace arbook {

void Metro_Controller::awake() { animator = gameObject().getComponent<engine::Animator>(); }

void Metro_Controller::ExplodView() { animator->SetBool("explode", !animator->GetBool("explode")); }

}  // namespace arbook

ARBOOK_REGISTER(arbook::Metro_Controller) {
    using arbook::Metro_Controller;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("animator", &Metro_Controller::animator,
               arbook::engine::MemberFlag::HiddenInEditor | arbook::engine::MemberFlag::Private)
        .method("ExplodView", &Metro_Controller::ExplodView);
}
