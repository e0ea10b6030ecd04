#pragma once
// Plays an animator controller on its object: keeps the parameter values,
// the current state and its time, and in the animation step (step 6 of the
// frame, see core/world.hpp and docs/animation.md) evaluates transitions,
// advances the state, samples its clip onto the transforms below the object
// and fires the clip's events.
//
// One animation step of an enabled Animator on an active object that has
// started, in this order:
//   1. transitions: "Any State" ones first, then the current state's, each in
//      file order; the first whose conditions all hold (and whose exit time is
//      reached) switches at once to its target (the cross-fade duration is
//      ignored). At most one per frame. Triggers in its conditions are reset.
//      An "Any State" transition to the current state counts only with
//      canTransitionToSelf (the default), so a "Reset" trigger is consumed
//      even while the target state is already playing.
//   2. time: the state's time grows by frame delta x speed() x state speed; a
//      state with a timeParameter takes that parameter as its normalised time.
//      A state is entered at time 0 (at its end when its speed is negative)
//      and gets the whole delta of the frame it is entered in.
//   3. curves are sampled at the new time (wrapped when looping, held at the
//      last frame otherwise; normalizedTime() keeps growing past 1).
//   4. events whose time lies in (previous, current] fire, in time order; in
//      the frame a state is entered the entry time itself counts, so an event
//      at 0 fires in that frame. Looping clips fire again on every pass.
//      Backwards the range is [current, previous). Times match within 1e-6 s.
//      At 60 fps a 2 s clip entered in frame f fires its event at 0 in frame f
//      and its event at 2 in frame f + 119.
// Then, for every animator with applyRootMotion, the root-motion moment: see
// AnimatorMoveHandler.
//
// Parameters go by name. A name the controller does not have writes the
// warning "Parameter 'Strat' does not exist." and changes nothing (a get then
// returns 0 / false); a parameter of another type warns too. Triggers stay set
// until a transition consumes them or ResetTrigger clears them. GetBool also
// reads a trigger (whether it is set).
//
// The controller is bound on first use: parameters take their defaults and
// the default state is entered. Assigning another controller binds again.
// Disabling the Animator stops it where it is (parameters and state kept);
// speed 0 halts it in place.
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/reflection_fwd.hpp"

namespace arbook::engine {

class AnimationSystem;

// Components on an animator's object that take over root motion. With
// applyRootMotion set and at least one of them present (enabled, for
// behaviours), the engine calls OnAnimatorMove on each, in component order,
// right after the animation step, and leaves the object where it is: the
// handler applies deltaPosition() / deltaRotation() as it sees fit. Without
// one the engine applies them itself: localPosition += deltaPosition,
// localRotation = localRotation * deltaRotation.
class AnimatorMoveHandler {
public:
    virtual ~AnimatorMoveHandler() = default;
    virtual void OnAnimatorMove() = 0;
};

class Animator final : public Behaviour {
public:
    Ref<AnimatorController> runtimeAnimatorController;
    // The curves of the animator's own object move it relative to where it
    // is, by deltaPosition() / deltaRotation(), instead of setting its local
    // position and rotation.
    bool applyRootMotion = false;

    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    // Moves the parameter towards `value` with a critically damped spring that
    // arrives in about `dampTime` seconds, keeping its velocity between calls;
    // dampTime <= 0 sets it at once.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // What the root curves moved this frame, in the parent's space (zero and
    // identity when nothing moved).
    Vector3 deltaPosition() const { return deltaPosition_; }
    Quaternion deltaRotation() const { return deltaRotation_; }

    // "" without a controller.
    std::string currentStateName() const;
    // Passes of the current state so far: 0.5 halfway through the first,
    // 1.25 a quarter into the second; past 1 for a clip holding its end.
    float normalizedTime() const;

    void awake() override;

private:
    ARBOOK_REFLECTION_ACCESS(Animator);
    friend class AnimationSystem;

    struct Parameter {
        std::string name;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
        float number = 0.0f;    // Float
        int integer = 0;        // Int
        bool flag = false;      // Bool and Trigger
        float velocity = 0.0f;  // the damped SetFloat's spring
    };

    // The animation step (docs above); false when nothing played.
    bool animate(float deltaTime);
    // The root-motion moment after the animation step.
    void moveRoot();

    const AnimatorController* bind() const;
    void enter(int state) const;
    // The parameter of that name and type; null with the warning otherwise.
    // `alsoTrigger` lets a Bool read take a trigger.
    Parameter* find(std::string_view name, AnimatorControllerParameterType type,
                    bool alsoTrigger = false) const;
    // Passes of the current state in the direction it plays.
    float progress() const;
    bool conditionsHold(const AnimatorTransition& transition) const;
    bool takeTransition(const AnimatorController& controller);
    void sampleCurves(const AnimationClip& clip, double from, double to);

    // Reflection's one-argument forms.
    void setTriggerByName(const std::string& name) { SetTrigger(name); }
    void resetTriggerByName(const std::string& name) { ResetTrigger(name); }
    bool getBoolByName(const std::string& name) const { return GetBool(name); }
    float getFloatByName(const std::string& name) const { return GetFloat(name); }
    int getIntegerByName(const std::string& name) const { return GetInteger(name); }
    bool hasParameterByName(const std::string& name) const { return HasParameter(name); }

    float speed_ = 1.0f;
    // Bound lazily from getters too, hence mutable.
    mutable ObjectHandle bound_;
    mutable std::vector<Parameter> parameters_;
    mutable int state_ = -1;
    mutable double time_ = 0.0;  // seconds into the current state
    mutable bool entering_ = false;
    Vector3 deltaPosition_{};
    Quaternion deltaRotation_ = Quaternion::identity();
};

}  // namespace arbook::engine
