#pragma once
// UI transitions: a small kit that slides a panel's local x or resizes its
// local scale (x, y) from where it is now to a target over a duration. It is
// a library of its own beside the tween engine (docs/tweens.md).
//
//  - A transition starts at once (no delay) from the current value, read when
//    it is made, and advances by the frame's scaled delta at the tween step,
//    after the tween engine (see tween.hpp). One made in an update therefore
//    moves in that same frame.
//  - It writes after the tween engine and after every update and late
//    update, so over a tween or a behaviour writing the same value in one
//    frame the transition's value is the one drawn.
//  - A new transition of the same value on the same object replaces the
//    running one: the old one stops where it is, without landing on its
//    target, and the new one starts from there. Local x and scale are
//    separate values and run side by side.
//  - A transition whose object is destroyed ends silently.
//  - A duration of 0 or less lands on the target at the next tween step.
//  - The tween engine's reset and cancel do not touch transitions; cancel()
//    here stops an object's transitions where they are.
#include <cstddef>
#include <memory>

#include "platform/core/math/vector2.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

class GameObject;

enum class TransitionEase {
    Linear,  // x
    Smooth,  // x²(3 − 2x)
    Back,    // 1 + (1 − x)·sin(π(1 − x)) − (1 − x)³, overshoots before settling
};

// x is clamped to [0, 1]; the ends are exact.
float evaluate(TransitionEase ease, float x);

class UITransitions final : public WorldService {
public:
    // Makes sure the tween engine is there first, so this kit advances after it.
    explicit UITransitions(World& world);
    ~UITransitions() override;
    UITransitions(const UITransitions&) = delete;
    UITransitions& operator=(const UITransitions&) = delete;

    // On the current world's kit.
    static void moveLocalX(GameObject& object, float to, float duration,
                           TransitionEase ease = TransitionEase::Smooth);
    static void scale(GameObject& object, Vector2 to, float duration,
                      TransitionEase ease = TransitionEase::Smooth);
    static UITransitions& current();

    void startMoveLocalX(GameObject& object, float to, float duration, TransitionEase ease);
    void startScale(GameObject& object, Vector2 to, float duration, TransitionEase ease);
    // Stops the object's transitions where they are.
    void cancel(GameObject& object);
    bool isTransitioning(GameObject& object) const;
    std::size_t activeCount() const;

    // The kit's share of the tween step; benchmarks call it directly.
    void advance(float dt);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace arbook::engine
