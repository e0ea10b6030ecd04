#pragma once
// The animation step of a world (step 6 of the frame): every Animator that
// is enabled, on an active object and has started advances, in the order the
// animators were made; then the animators with applyRootMotion get their
// root-motion moment, in the same order. Animators join when they awake.
#include <cstddef>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

class Animator;

class AnimationSystem final : public WorldService {
public:
    explicit AnimationSystem(World& world);

    void add(Animator& animator);
    // Runs one animation step with the frame's scaled delta.
    void step(float deltaTime);
    std::size_t animatorCount() const { return animators_.size(); }

private:
    std::vector<ObjectHandle> animators_;
};

}  // namespace arbook::engine
