/*
 * Combines the canvas groups that affect an object into one alpha and two flags. combinedAt() goes
 * from the topmost ancestor down, apply() collects the enabled groups of one object, and fold()
 * does the arithmetic. A caller that has already collected an object's groups can use fold()
 * directly.
 */
#include "platform/ui/canvas_group.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/math/mathf.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"

namespace arbook::engine {

// NaN is handled before the clamp because its comparisons are all false; it becomes 0, fully
// transparent.
void CanvasGroup::setAlpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.0f : Mathf::clamp01(alpha); }

CanvasGroup::State CanvasGroup::apply(const GameObject& object, State inherited) {
    std::vector<const CanvasGroup*> groups;
    for (const auto& component : object.components())
        if (auto* group = dynamic_cast<const CanvasGroup*>(component.get()); group && group->enabled())
            groups.push_back(group);
    return fold(groups, inherited);
}

CanvasGroup::State CanvasGroup::fold(const std::vector<const CanvasGroup*>& groups, State inherited) {
    // One ignoring group drops the inherited state for the whole object, wherever it stands among
    // the components. The object's other groups still count.
    const bool ignoresParents = std::any_of(
        groups.begin(), groups.end(), [](const CanvasGroup* group) { return group->ignoreParentGroups_; });
    State state = ignoresParents ? State{} : inherited;
    for (const CanvasGroup* group : groups) {
        // With 0.5 inherited and groups of 0.5 and 0.8, alpha becomes 0.2; if either group ignores
        // its parents, it becomes 0.4.
        state.alpha *= group->alpha_;
        state.interactable = state.interactable && group->interactable_;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts_;
    }
    return state;
}

CanvasGroup::State CanvasGroup::combinedAt(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    State state;
    // Ancestors go first, so an ignoring group discards what lies above it and keeps what follows
    // below.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) state = apply(**it, state);
    return state;
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::CanvasGroup) {
    using arbook::engine::CanvasGroup;
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("alpha", &CanvasGroup::alpha, &CanvasGroup::setAlpha)
        .property("interactable", &CanvasGroup::interactable, &CanvasGroup::setInteractable)
        .property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::setBlocksRaycasts)
        .property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups,
                  &CanvasGroup::setIgnoreParentGroups);
}
