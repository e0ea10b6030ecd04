/*
 * Connects components to their scene object and behaviours to the current world. Object queries
 * are forwarded to the game object; enabling and routine calls go to the world. Where the world is
 * only tried for, its absence skips that step, whereas startCoroutine asks for it outright.
 */
#include "platform/core/component.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/routine_scheduler.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::compareTag(std::string_view tag) const { return gameObject_->compareTag(tag); }
// A component not yet attached to an object falls back on its own name.
std::string Component::objectPath() const { return gameObject_ ? gameObject_->path() : name(); }

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the world is told, so that the world's calls see the new state.
    enabled_ = enabled;
    World* world = World::tryCurrent();
    if (world) world->refreshRunnable(*this);
    // The runnable state is refreshed regardless, but the enable and disable moments wait for an
    // awoken behaviour on an active object. Otherwise only the flag changes.
    if (!world || !gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (enabled)
        world->enable(*this);
    else
        world->disable(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

// The world ends a behaviour's routines before it frees it; this catches one
// freed any other way, so that no routine is left with a dangling owner.
Behaviour::~Behaviour() {
    // With no routine linked there is nothing to stop, and the world is left alone.
    if (firstRoutine_ == detail::noRoutineSlot) return;
    if (World* world = World::tryCurrent()) world->routines().stopAll(*this);
}

RoutineHandle Behaviour::startCoroutine(Routine routine) {
    World& world = World::current();
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::error("Coroutine couldn't be started because the the game object '" + gameObject_->name() +
                   "' is inactive!");
        return {};
    }
    return world.routines().adopt(*this, std::move(routine));
}

void Behaviour::stopCoroutine(const RoutineHandle& handle) {
    if (auto* world = World::tryCurrent()) world->routines().stop(handle);
}

void Behaviour::stopAllCoroutines() {
    if (auto* world = World::tryCurrent()) world->routines().stopAll(*this);
}

}  // namespace arbook::engine
