/*
 * Plays one controller on one object. Parameter and state access goes through bind(), which copies
 * the parameter defaults and enters a start state when a new controller is seen. animate() then
 * takes at most one transition, moves time_, writes the clip's curves to the transforms and
 * delivers the crossed events. On the way sampleCurves() leaves the root's movement in
 * deltaPosition_ and deltaRotation_, so moveRoot() has to run after animate() in the same frame.
 * progress() and conditionsHold() do not check for a controller: they count on a successful bind()
 * before them.
 */
#include "platform/anim/animator.hpp"

#include <cmath>

#include "platform/anim/animation_event_delivery.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/anim/clip_playback.hpp"
#include "platform/core/call_boundary.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math/float_cast.hpp"
#include "platform/core/math/mathf.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

namespace {

using Type = AnimatorControllerParameterType;

// Gives a reference so that callers can assign one axis; an index other than 0 or 1 means z.
float& axis(Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// 0 position, 1 scale, 2 Euler angles; the axis in `index`.
int channelOf(AnimatedProperty property, int& index) {
    // Relies on AnimatedProperty listing its values in threes, x, y, z within each channel: value
    // 4 gives channel 4 / 3 = 1 (scale) and index 4 % 3 = 1 (y). Reordering that enum would send
    // curves to the wrong channel.
    const int p = static_cast<int>(property);
    index = p % 3;
    return p / 3;
}

}  // namespace

void Animator::awake() { World::current().service<AnimationSystem>().add(*this); }

// ---- binding

const AnimatorController* Animator::bind() const {
    AnimatorController* controller = runtimeAnimatorController.get();
    if (!controller) {
        // Dropping the controller forgets values and state, so assigning the same one again later
        // starts from its defaults.
        if (bound_) {
            bound_.reset();
            parameters_.clear();
            state_ = -1;
        }
        return nullptr;
    }
    // The same controller keeps values and state. Parameters added to it after binding are not
    // copied in, which is why indices into parameters_ are checked against its size where they are
    // used.
    if (bound_ == controller->handle()) return controller;
    bound_ = controller->handle();
    parameters_.clear();
    for (const AnimatorControllerParameter& p : controller->parameters()) {
        Parameter value;
        value.name = p.name;
        value.type = p.type;
        value.number = p.defaultFloat;
        value.integer = p.defaultInt;
        // Only a Bool takes its default; a trigger starts unset whatever defaultBool holds.
        value.flag = p.type == Type::Bool && p.defaultBool;
        parameters_.push_back(std::move(value));
    }
    // Stays -1 for a controller without states, which animate() and the state getters treat as
    // nothing playing. Otherwise a default index outside the list falls back to state 0, since
    // setDefaultState() takes any number.
    state_ = -1;
    const int count = static_cast<int>(controller->states().size());
    if (count > 0)
        enter(controller->defaultState() >= 0 && controller->defaultState() < count
                  ? controller->defaultState()
                  : 0);
    return controller;
}

// Const because bind() reaches it from getters. The controller must be set and the index valid;
// neither is checked here.
void Animator::enter(int state) const {
    state_ = state;
    const AnimatorState& s = runtimeAnimatorController.get()->states()[static_cast<std::size_t>(state)];
    // With speed -1 a 2 s clip starts at 2.0 and runs down to 0. A state with a timeParameter does
    // not use its speed, so it starts at 0 until animate() overwrites the time.
    time_ = s.speed < 0.0f && s.timeParameter < 0 ? s.length() : 0.0;
    // Read and cleared by the next animate(), so the entry time counts for events just once.
    entering_ = true;
}

// ---- parameters

Animator::Parameter* Animator::find(std::string_view name, Type type, bool alsoTrigger) const {
    // Binding first lets a parameter be set before the first animation step. The pointer returned
    // leads into parameters_ and is good only until the next rebinding.
    if (!bind()) {
        Log::warning("Animator is not playing an AnimatorController");
        return nullptr;
    }
    for (Parameter& p : parameters_) {
        // The first parameter with the name decides; a later one with the same name and the wanted
        // type is not looked for.
        if (p.name != name) continue;
        if (p.type == type || (alsoTrigger && p.type == Type::Trigger)) return &p;
        Log::warning("Parameter '" + std::string(name) + "' is of type " +
                     std::string(parameterTypeName(p.type)) + ", not " +
                     std::string(parameterTypeName(type)) + ".");
        return nullptr;
    }
    Log::warning("Parameter '" + std::string(name) + "' does not exist.");
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* p = find(name, Type::Bool)) p->flag = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = find(name, Type::Bool, true);
    return p && p->flag;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Parameter* p = find(name, Type::Float)) {
        p->number = value;
        // A direct set ends any damped motion, so the next damped call starts from rest and not
        // with the old spring's velocity.
        p->velocity = 0.0f;
    }
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    Parameter* p = find(name, Type::Float);
    if (!p) return;
    // Written as a negation so that a NaN dampTime also sets the value at once.
    if (!(dampTime > 0.0f)) {
        p->number = value;
        p->velocity = 0.0f;
        return;
    }
    p->number = Mathf::smoothDamp(p->number, value, p->velocity, dampTime, deltaTime);
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = find(name, Type::Float);
    return p ? p->number : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Parameter* p = find(name, Type::Int)) p->integer = value;
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = find(name, Type::Int);
    return p ? p->integer : 0;
}

void Animator::SetTrigger(std::string_view name) {
    if (Parameter* p = find(name, Type::Trigger)) p->flag = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = find(name, Type::Trigger)) p->flag = false;
}

bool Animator::HasParameter(std::string_view name) const {
    // Looks without find(), so probing for a name writes no warning, and a parameter of any type
    // counts.
    if (!bind()) return false;
    for (const Parameter& p : parameters_)
        if (p.name == name) return true;
    return false;
}

// ---- state

std::string Animator::currentStateName() const {
    const AnimatorController* controller = bind();
    if (!controller || state_ < 0) return {};
    return controller->states()[static_cast<std::size_t>(state_)].name;
}

float Animator::normalizedTime() const {
    const AnimatorController* controller = bind();
    if (!controller || state_ < 0) return 0.0f;
    const AnimatorState& s = controller->states()[static_cast<std::size_t>(state_)];
    // A time-driven state reports the parameter as last set, even before the next step has turned
    // it into seconds.
    if (s.timeParameter >= 0 && static_cast<std::size_t>(s.timeParameter) < parameters_.size())
        return parameters_[static_cast<std::size_t>(s.timeParameter)].number;
    // 2.5 s into a 2 s clip gives 1.25. Played backwards the value falls, which progress() turns
    // round.
    return static_cast<float>(time_ / s.length());
}

// Exit times count in the direction of play: with speed -1 a 2 s clip at 0.5 s has
// normalizedTime() 0.25 and progress 0.75. Needs a bound controller and a valid state_.
float Animator::progress() const {
    const AnimatorState& s = runtimeAnimatorController.get()->states()[static_cast<std::size_t>(state_)];
    const float t = normalizedTime();
    return s.speed < 0.0f && s.timeParameter < 0 ? 1.0f - t : t;
}

bool Animator::conditionsHold(const AnimatorTransition& transition) const {
    // An empty list holds, which leaves such a transition to its exit time alone.
    for (const AnimatorCondition& c : transition.conditions) {
        // A controller grown in code after binding may name parameters this animator lacks.
        if (c.parameter < 0 || static_cast<std::size_t>(c.parameter) >= parameters_.size()) return false;
        const Parameter& p = parameters_[static_cast<std::size_t>(c.parameter)];
        const float value = p.type == Type::Int ? static_cast<float>(p.integer) : p.number;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                holds = p.flag;
                break;
            case AnimatorConditionMode::IfNot:
                holds = !p.flag;
                break;
            case AnimatorConditionMode::Greater:
                holds = value > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = value < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // An Int is compared as a whole number, with the threshold cut towards zero; a
                // Float has to match exactly.
                holds =
                    p.type == Type::Int ? p.integer == static_cast<int>(c.threshold) : value == c.threshold;
                break;
            case AnimatorConditionMode::NotEquals:
                holds =
                    p.type == Type::Int ? p.integer != static_cast<int>(c.threshold) : value != c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

bool Animator::takeTransition(const AnimatorController& controller) {
    for (int pass = 0; pass < 2; ++pass) {
        // Two passes over one list give the order without sorting it: pass 0 matches anyState,
        // pass 1 the current state. state_ cannot change in between, because entering a state
        // returns at once.
        const int from = pass == 0 ? AnimatorTransition::anyState : state_;
        for (const AnimatorTransition& t : controller.transitions()) {
            if (t.from != from) continue;
            if (t.from == AnimatorTransition::anyState && t.to == state_ && !t.canTransitionToSelf) continue;
            // The tolerance absorbs rounding in a time summed from frame deltas, which may end a
            // hair below the exit time. The test uses the time reached in the previous step, as
            // this frame's delta is added later.
            if (t.hasExitTime && progress() + static_cast<float>(animationTimeTolerance) < t.exitTime)
                continue;
            if (!conditionsHold(t)) continue;
            // Triggers are cleared only once the transition is certain, so one survives a
            // transition that fails on its exit time or on another condition. conditionsHold() has
            // already checked these indices.
            for (const AnimatorCondition& c : t.conditions) {
                Parameter& p = parameters_[static_cast<std::size_t>(c.parameter)];
                if (p.type == Type::Trigger) p.flag = false;
            }
            enter(t.to);
            return true;
        }
    }
    return false;
}

// ---- the animation step

bool Animator::animate(float deltaTime) {
    // Cleared before the early return, so that last frame's movement is not applied again when
    // nothing plays.
    deltaPosition_ = Vector3::zero();
    deltaRotation_ = Quaternion::identity();
    const AnimatorController* controller = bind();
    if (!controller || state_ < 0) return false;
    takeTransition(*controller);

    // Read after takeTransition(), which may have changed state_. The reference must not be used
    // once events run.
    const AnimatorState& state = controller->states()[static_cast<std::size_t>(state_)];
    // Held while events run: a receiver may replace the controller.
    const std::shared_ptr<AnimationClip> clip = state.clip;
    const bool entering = entering_;
    entering_ = false;
    double before = time_;
    if (state.timeParameter >= 0 && static_cast<std::size_t>(state.timeParameter) < parameters_.size()) {
        time_ = static_cast<double>(parameters_[static_cast<std::size_t>(state.timeParameter)].number) *
                state.length();
        // On entry the jump from 0 to the parameter's position is not played time: events in
        // between stay silent and only those at the position itself fire.
        if (entering) before = time_;
    } else {
        // No upper limit is set, so a clip holding its last frame keeps counting and exit times
        // above 1 can be reached. Downwards, 0.6 s with delta 0.5, speed_ 2 and state speed -1
        // gives -0.4, kept for a looping clip and raised to 0 otherwise.
        time_ += static_cast<double>(deltaTime) * speed_ * state.speed;
        // Played backwards, a clip that does not loop holds its first frame.
        if (time_ < 0.0 && !(clip && clip->isLooping())) time_ = 0.0;
    }
    // Time has moved already, so a state without a clip can still reach an exit time.
    if (!clip) return true;
    sampleCurves(*clip, before, time_);

    std::vector<AnimationEvent> events;
    for (const AnimationEvent* e : eventsCrossed(*clip, before, time_, entering)) events.push_back(*e);
    // Taken before the loop because a receiver may destroy this animator. The check then reads the
    // local handle, not a member, and ends the loop before gameObject() is called on a dead
    // object.
    const ObjectHandle self = handle();
    for (const AnimationEvent& e : events) {
        if (!self->object) break;
        deliverAnimationEvent(gameObject(), e);
    }
    return true;
}

void Animator::sampleCurves(const AnimationClip& clip, double from, double to) {
    struct Target {
        Transform* transform;
        Vector3 values[3];  // position, scale, Euler angles
        bool touched[3] = {false, false, false};
    };
    std::vector<Target> targets;
    // The reference is good only until the next new target is pushed, so each curve uses it at
    // once. A target starts from the transform's present values: a clip that animates only x keeps
    // y and z.
    auto targetFor = [&](Transform& t) -> Target& {
        for (Target& target : targets)
            if (target.transform == &t) return target;
        targets.push_back(Target{&t, {t.localPosition(), t.localScale(), t.localEulerAngles()}});
        return targets.back();
    };

    // The wrapped or held time, for curves that set values; root movement below works with `from`
    // and `to` as they are.
    const float at = clip.sampleTime(to);
    Vector3 move{}, turnFrom{}, turnTo{};
    bool turned = false;
    for (const AnimationCurve& curve : clip.curves()) {
        int index = 0;
        const int channel = channelOf(curve.property, index);
        const bool root = curve.path.empty();
        if (root && channel != 1) {
            // The root's own movement, whether the engine or a handler applies it.
            if (channel == 0) {
                // A difference of two wrapped samples would turn the end of a loop into a jump
                // back, so the raw times go in.
                axis(move, index) =
                    saturatingFloat(unwrappedValue(clip, curve, to) - unwrappedValue(clip, curve, from));
            } else {
                // Turns cannot be subtracted axis by axis, so both orientations are collected and
                // combined after the loop.
                axis(turnFrom, index) = saturatingFloat(unwrappedValue(clip, curve, from));
                axis(turnTo, index) = saturatingFloat(unwrappedValue(clip, curve, to));
                turned = true;
            }
            // Root position and rotation are then left to moveRoot(); root scale is still set
            // directly. Without applyRootMotion the deltas are computed all the same and can be
            // read.
            if (applyRootMotion) continue;
        }
        Transform* transform = root ? &this->transform() : this->transform().find(curve.path);
        // A path that names nothing is skipped, as a model without that part.
        if (!transform) continue;
        Target& target = targetFor(*transform);
        axis(target.values[channel], index) = curve.evaluate(at);
        target.touched[channel] = true;
    }
    // Writing only touched channels keeps a clip of position curves from overwriting a scale or
    // rotation set elsewhere.
    for (const Target& target : targets) {
        if (target.touched[0]) target.transform->setLocalPosition(target.values[0]);
        if (target.touched[1]) target.transform->setLocalScale(target.values[1]);
        if (target.touched[2]) target.transform->setLocalEulerAngles(target.values[2]);
    }
    deltaPosition_ = move;
    // The turn comes in the object's own frame, to match moveRoot(): a rotation equal to `from`,
    // multiplied by inverse(from) * to, gives `to`.
    if (turned) deltaRotation_ = Quaternion::inverse(Quaternion::euler(turnFrom)) * Quaternion::euler(turnTo);
}

void Animator::moveRoot() {
    // Handlers are collected before the first call, because OnAnimatorMove may add or remove
    // components and upset the loop over them.
    std::vector<ObjectHandle> handlers;
    for (const auto& c : gameObject().components()) {
        if (!dynamic_cast<AnimatorMoveHandler*>(c.get())) continue;
        // A component that is not a Behaviour has no enabled flag and counts as present.
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
        handlers.push_back(c->handle());
    }
    if (handlers.empty()) {
        Transform& t = transform();
        t.setLocalPosition(t.localPosition() + deltaPosition_);
        t.setLocalRotation(t.localRotation() * deltaRotation_);
        return;
    }
    for (const ObjectHandle& h : handlers) {
        // Null when an earlier handler destroyed this one; it is skipped, and the engine still
        // does not move the object itself.
        auto* component = h->object ? dynamic_cast<Component*>(h->object) : nullptr;
        auto* handler = dynamic_cast<AnimatorMoveHandler*>(component);
        if (!handler) continue;
        guardedCall(component, "OnAnimatorMove", [&] { handler->OnAnimatorMove(); });
    }
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Animator) {
    using arbook::engine::Animator;
    // The methods go through the one-argument ByName wrappers; SetBool, SetFloat and SetInteger
    // need more arguments and are not offered here.
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .property("speed", &Animator::speed, &Animator::setSpeed)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .property("currentStateName", &Animator::currentStateName)
        .property("normalizedTime", &Animator::normalizedTime)
        .method("SetTrigger", &Animator::setTriggerByName)
        .method("ResetTrigger", &Animator::resetTriggerByName)
        .method("GetBool", &Animator::getBoolByName)
        .method("GetFloat", &Animator::getFloatByName)
        .method("GetInteger", &Animator::getIntegerByName)
        .method("HasParameter", &Animator::hasParameterByName);
}
