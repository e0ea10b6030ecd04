/*
 * Sets the animator's "without_friction" flag when WoodFallingEnd is called; nothing here clears
 * it again, so a repeated call leaves it true.
 */
#include "lessons/WoodController.hpp"

#include "platform/anim/animator.hpp"
#include "platform/core/reflection.hpp"

namespace arbook {

void WoodController::WoodFallingEnd() { animator->SetBool("without_friction", true); }

}  // namespace arbook

ARBOOK_REGISTER(arbook::WoodController) {
    using arbook::WoodController;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("animator", &WoodController::animator)
        .method("WoodFallingEnd", &WoodController::WoodFallingEnd);
}
