#pragma once
// Components are what the engine calls at its fixed moments. Every component
// belongs to one scene object; behaviours add the enabled switch and the
// moments of the frame loop.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/behaviour_phases.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"

namespace arbook::engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool compareTag(std::string_view tag) const;

    // Path of the owning object ("Root/Child/Leaf") for messages.
    std::string objectPath() const;

    // The engine's moments; a component overrides only those it uses.
    virtual void awake() {}
    virtual void onDestroy() {}

protected:
    Component() { kind_ = ObjectKind::Component; }
    explicit Component(ObjectHandle anchor) : Object(std::move(anchor)) { kind_ = ObjectKind::Component; }

private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool destroyNotified_ = false;
    // Made inside an open creation batch: awake and enable wait for its end.
    bool batched_ = false;
};

// A component with an enabled switch that the frame loop drives.
class Behaviour : public Component {
public:
    ~Behaviour() override;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool hasStarted() const { return started_; }

    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}

    // Takes a routine whose first step has already run (see routine.hpp).
    // Refused with an engine error line while the object is inactive.
    RoutineHandle startCoroutine(Routine routine);
    void stopCoroutine(const RoutineHandle& handle);
    // Stops every routine this behaviour started.
    void stopAllCoroutines();

    // Calls a no-argument method of this behaviour's registered type (private
    // ones bound as Reachable included) by name, `time` seconds of scaled time
    // from now: in routine step 5 of the first later frame where the time since
    // the request >= time, exactly like a seconds(time) wait, behind the call
    // boundary. It runs as a routine of this behaviour, so it follows their
    // rules: destroying the behaviour or deactivating its object cancels it,
    // as does stopAllCoroutines(); disabling the behaviour alone does not.
    // While the object is inactive nothing is scheduled. An unknown name
    // writes the engine's warning and schedules nothing.
    void Invoke(std::string_view methodName, float time);
    // Cancels every pending Invoke of this behaviour (its other routines go on).
    void CancelInvoke();
    void CancelInvoke(std::string_view methodName);
    bool IsInvoking(std::string_view methodName) const;

protected:
    Behaviour() { kind_ = ObjectKind::Behaviour; }

private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool started_ = false;
    // Set while the enable moment has run and the disable moment has not.
    bool enableNotified_ = false;
    std::size_t slot_ = static_cast<std::size_t>(-1);
    friend class TypeInfo;
    // The frame phases (fixed, frame, late update) this behaviour's type
    // declares; all of them unless the type was known when it was made.
    std::uint8_t phases_ = allBehaviourPhases;
    // Its place in the world's list of each phase it is in.
    std::size_t phaseSlots_[3] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                  static_cast<std::size_t>(-1)};
    // The first of the routines started on this behaviour, in the scheduler's
    // table; each routine links to the next.
    std::uint32_t firstRoutine_ = detail::noRoutineSlot;
    // Pending Invokes: the method name and the routine that will call it.
    std::vector<std::pair<std::string, RoutineHandle>> invokes_;
    friend class RoutineScheduler;
};

// The component as a behaviour, or nullptr when it is none.
inline Behaviour* asBehaviour(Component* component) {
    return component && component->objectKind() == ObjectKind::Behaviour ? static_cast<Behaviour*>(component)
                                                                         : nullptr;
}
// The object as a component, or nullptr when it is none.
inline Component* asComponent(Object* object) {
    return object && object->isComponent() ? static_cast<Component*>(object) : nullptr;
}

}  // namespace arbook::engine
