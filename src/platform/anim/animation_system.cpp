/*
 * Advances the animators once a frame from a hook on the world's Animation step. They are held as
 * handles; each step animates those that are started and enabled, then moves the roots of those
 * that need it, and last drops handles whose object is gone.
 */
#include "platform/anim/animation_system.hpp"

#include <algorithm>

#include "platform/anim/animator.hpp"

namespace arbook::engine {

namespace {
Animator* alive(const ObjectHandle& handle) {
    return handle && handle->object ? dynamic_cast<Animator*>(handle->object) : nullptr;
}
}  // namespace

AnimationSystem::AnimationSystem(World& world) {
    // The hook keeps this system and the world by reference, so both must outlive its calls.
    world.addHook(FrameStep::Animation, [this, &world] { step(world.clock().deltaTime); });
}

void AnimationSystem::add(Animator& animator) { animators_.push_back(animator.handle()); }

void AnimationSystem::step(float deltaTime) {
    // Animators made by event receivers wait for the next frame.
    const std::vector<ObjectHandle> animators = animators_;
    std::vector<ObjectHandle> moved;
    for (const ObjectHandle& handle : animators) {
        Animator* animator = alive(handle);
        if (!animator || !animator->hasStarted() || !animator->isActiveAndEnabled()) continue;
        if (animator->animate(deltaTime) && animator->applyRootMotion) moved.push_back(handle);
    }
    // Looks each handle up again, because an animator may have been destroyed or disabled since
    // its own turn in the first loop.
    for (const ObjectHandle& handle : moved)
        if (Animator* animator = alive(handle); animator && animator->isActiveAndEnabled())
            animator->moveRoot();
    std::erase_if(animators_, [](const ObjectHandle& h) { return !h->object; });
}

}  // namespace arbook::engine
