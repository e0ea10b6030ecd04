#pragma once
// A canvas group sets alpha, interaction and hit testing for everything under
// its object at once. Groups nest: alphas multiply, and a group that is not
// interactable (or does not block raycasts) turns that off for the whole
// subtree, whatever the groups below say. A group with ignoreParentGroups
// set takes no part of the groups above it. A disabled group has no effect.
#include <vector>

#include "platform/core/component.hpp"

namespace arbook::engine {

class GameObject;

class CanvasGroup final : public Behaviour {
public:
    CanvasGroup() = default;

    float alpha() const { return alpha_; }
    // Clamped to [0, 1].
    void setAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

    // What the groups at and above an object add up to.
    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State combinedAt(const GameObject& object);
    // Folds the enabled groups on this one object into `inherited`.
    static State apply(const GameObject& object, State inherited);
    // Folds these enabled groups of one object, in component order, into
    // `inherited`.
    static State fold(const std::vector<const CanvasGroup*>& groups, State inherited);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace arbook::engine
