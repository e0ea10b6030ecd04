/*
 * Turns calls such as scale(), alpha() or value() into entries of a tween store, and hands back
 * handles that can shape or end those entries later. A start call adds the entry, which reads its
 * start value at once, then fills in the target and converts the entry's position into an id.
 * Handles keep that id because positions shift when the store is compacted, so each later call
 * looks the id up again and does nothing once the tween has ended. The world's tween hook drives
 * the store with the frame's delta, and the static calls at the end forward to the engine of
 * whichever world is current.
 */
#include "platform/tween/tween.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/tween/tween_store.hpp"
#include "platform/ui/graphic.hpp"

namespace arbook::engine {

using tween_store::Kind;
using tween_store::Loop;
using tween_store::noRef;
using tween_store::Store;

// ---- TweenHandle ----

namespace {
// Calls edit(hot) on the handle's live tween and tells the store its timing
// may have changed.
template <class Edit>
void editLive(Store* store, TweenId id, Edit&& edit) {
    // A default-made handle, such as the one value() returns for an empty setter, has no engine
    // and so no store.
    if (!store) return;
    const tween_store::Ref ref = store->find(id);
    if (ref == noRef) return;
    edit(store->hot(ref));
    // This must follow the edit, because the store works out the possible end from the loop and
    // duration as they now stand.
    store->timingChanged(ref);
}
}  // namespace

TweenHandle& TweenHandle::setEase(Ease ease) {
    editLive(engine_ ? engine_->store_.get() : nullptr, id_, [&](auto& h) { h.ease = ease; });
    return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    if (!engine_) return *this;
    const auto ref = engine_->store_->find(id_);
    // The store's own setDelay is used instead of editLive because the delay sits outside the hot
    // entry and has a flag to keep in step with it.
    if (ref != noRef) engine_->store_->setDelay(ref, seconds);
    return *this;
}

TweenHandle& TweenHandle::setLoopPingPong(int count) {
    editLive(engine_ ? engine_->store_.get() : nullptr, id_, [&](auto& h) {
        h.loop = Loop::PingPong;
        // Counts the legs still to come after the current one. A count of 2 gives 2 * 2 - 1 = 3,
        // so four legs run: out, back, out, back. The number is odd for a finite loop, which is
        // what makes the last leg a backward one. -1 stands for no end.
        h.legsLeft = count < 0 ? -1 : 2 * std::max(count, 1) - 1;
    });
    return *this;
}

TweenHandle& TweenHandle::setLoopRestart(int count) {
    editLive(engine_ ? engine_->store_.get() : nullptr, id_, [&](auto& h) {
        h.loop = Loop::Restart;
        // One pass is already under way, so a count of 3 leaves 2, and both 0 and 1 leave none.
        h.legsLeft = count < 0 ? -1 : std::max(count, 1) - 1;
    });
    return *this;
}

TweenHandle& TweenHandle::setOnComplete(std::function<void()> callback) {
    if (!engine_) return *this;
    const auto ref = engine_->store_->find(id_);
    // A callback given after the tween has ended is dropped without being called.
    if (ref != noRef) engine_->store_->setOnComplete(ref, std::move(callback));
    return *this;
}

bool TweenHandle::isLive() const { return engine_ && engine_->store_->find(id_) != noRef; }

void TweenHandle::cancel() {
    if (engine_) engine_->cancel(id_);
}

// ---- TweenEngine ----

TweenEngine::TweenEngine(World& world) : store_(std::make_unique<Store>(world)) {
    // The delta is read from the clock when the hook runs, not when it is registered. The lambda
    // holds the engine and the world by address, so both must still exist whenever the hook is
    // called.
    world.addHook(FrameStep::Tween, [this, &world] { advance(world.clock().deltaTime); });
}

// Defined here because the header only declares Store, and unique_ptr needs the full type to
// delete it.
TweenEngine::~TweenEngine() = default;

TweenHandle TweenEngine::scale(GameObject& object, const Vector3& to, float time) {
    const auto ref = store_->add(object, Kind::Scale, time, &object.transform());
    // The target has three components while a hot entry has room for one, so the store spreads
    // them over two arrays.
    store_->setScaleTarget(ref, to);
    return {this, store_->idAt(ref)};
}

TweenHandle TweenEngine::moveY(GameObject& object, float to, float time) {
    const auto ref = store_->add(object, Kind::MoveY, time, &object.transform());
    // The start value was already read inside add(), so only the target is missing. The entry is
    // fetched by ref right away; a ref must not be kept across frames.
    store_->hot(ref).to = to;
    return {this, store_->idAt(ref)};
}

TweenHandle TweenEngine::moveLocalX(GameObject& object, float to, float time) {
    const auto ref = store_->add(object, Kind::LocalX, time, &object.transform());
    store_->hot(ref).to = to;
    return {this, store_->idAt(ref)};
}

TweenHandle TweenEngine::moveLocalY(GameObject& object, float to, float time) {
    const auto ref = store_->add(object, Kind::LocalY, time, &object.transform());
    store_->hot(ref).to = to;
    return {this, store_->idAt(ref)};
}

TweenHandle TweenEngine::rotateAround(GameObject& object, const Vector3& axis, float degrees, float time) {
    const auto ref = store_->add(object, Kind::Rotate, time, &object.transform());
    store_->setAxis(ref, axis);
    // The total turn, not a final heading. The step applies the difference from the angle already
    // applied: for 90 degrees, eased progress of 0.25 and then 0.5 gives angles of 22.5 and 45, so
    // the second step turns by 22.5.
    store_->hot(ref).to = degrees;
    return {this, store_->idAt(ref)};
}

TweenHandle TweenEngine::rotateAroundPoint(GameObject& object, const Vector3& point, const Vector3& axis,
                                           float degrees, float time) {
    // A kind of its own, because a turn about a point also writes the position and so can clash
    // with move tweens on the same object.
    const auto ref = store_->add(object, Kind::RotatePoint, time, &object.transform());
    store_->setAxis(ref, axis);
    store_->hot(ref).to = degrees;
    store_->setPivot(ref, point);
    return {this, store_->idAt(ref)};
}

TweenHandle TweenEngine::alpha(Graphic& graphic, float to, float time) {
    // The graphic is the target and its object the owner, so cancelling by object finds this tween
    // too.
    const auto ref = store_->add(graphic.gameObject(), Kind::Alpha, time, &graphic);
    store_->hot(ref).to = to;
    return {this, store_->idAt(ref)};
}

TweenHandle TweenEngine::alpha(GameObject& object, float to, float time) {
    Graphic* graphic = object.getComponent<Graphic>();
    if (graphic) return alpha(*graphic, to, time);
    // A null target is allowed for this kind alone among those that write through one: both the
    // start read and the step's write test for it.
    const auto ref = store_->add(object, Kind::Alpha, time, nullptr);
    store_->hot(ref).to = to;
    return {this, store_->idAt(ref)};
}

TweenHandle TweenEngine::value(GameObject& owner, float from, float to, float time,
                               std::function<void(float)> setter) {
    // Nothing is added for an empty setter, and setOnComplete() on the returned handle has no
    // effect.
    if (!setter) return {};
    const auto ref = store_->add(owner, Kind::Value, time, nullptr);
    auto& h = store_->hot(ref);
    // Value tweens have nothing to read a start from, so the caller's number is stored here and is
    // kept when a delay runs out.
    h.from = from;
    h.to = to;
    store_->setSetter(ref, std::move(setter));
    return {this, store_->idAt(ref)};
}

TweenHandle TweenEngine::value(GameObject& owner, float from, float to, float time,
                               const DirectSetter& setter) {
    if (!setter.call) return {};
    const auto ref = store_->add(owner, Kind::Value, time, nullptr);
    auto& h = store_->hot(ref);
    h.from = from;
    h.to = to;
    store_->setSetter(ref, setter);
    return {this, store_->idAt(ref)};
}

TweenHandle TweenEngine::value(GameObject& owner, float& field, float to, float time) {
    // The float's address is the target: add() reads the start through it and the step writes
    // through it.
    const auto ref = store_->add(owner, Kind::Field, time, &field);
    store_->hot(ref).to = to;
    return {this, store_->idAt(ref)};
}

void TweenEngine::cancel(GameObject& object) { store_->killAllOf(object); }

void TweenEngine::cancel(TweenId id) {
    const auto ref = store_->find(id);
    // Ids of ended tweens find nothing, so cancelling twice is harmless. The completion callback
    // is dropped, as finishing is the one path that runs it.
    if (ref != noRef) store_->kill(ref);
}

void TweenEngine::pause(GameObject& object) {
    // Marks the tweens the object has now; one started on it afterwards runs normally.
    store_->forEachOf(object, [this](tween_store::Ref ref) { store_->setPaused(ref, true); });
}

void TweenEngine::resume(GameObject& object) {
    store_->forEachOf(object, [this](tween_store::Ref ref) { store_->setPaused(ref, false); });
}

// Delayed and paused tweens count, since they stay on the object's list until they end.
bool TweenEngine::isTweening(GameObject& object) const { return store_->hasTweens(object); }

void TweenEngine::reset() { store_->reset(); }

std::size_t TweenEngine::liveCount() const { return store_->liveCount(); }

// A call made from a callback while a step is running returns without advancing anything.
void TweenEngine::advance(float dt) { store_->advance(dt); }

// ---- Tween ----

TweenEngine& Tween::engine() { return World::current().service<TweenEngine>(); }

// The world is looked up on each call, but the returned handle stays bound to the engine that made
// the tween, even if another world becomes current.
TweenHandle Tween::scale(GameObject& object, const Vector3& to, float time) {
    return engine().scale(object, to, time);
}
TweenHandle Tween::moveY(GameObject& object, float to, float time) {
    return engine().moveY(object, to, time);
}
TweenHandle Tween::moveLocalX(GameObject& object, float to, float time) {
    return engine().moveLocalX(object, to, time);
}
TweenHandle Tween::moveLocalY(GameObject& object, float to, float time) {
    return engine().moveLocalY(object, to, time);
}
TweenHandle Tween::rotateAround(GameObject& object, const Vector3& axis, float degrees, float time) {
    return engine().rotateAround(object, axis, degrees, time);
}
TweenHandle Tween::rotateAroundPoint(GameObject& object, const Vector3& point, const Vector3& axis,
                                     float degrees, float time) {
    return engine().rotateAroundPoint(object, point, axis, degrees, time);
}
TweenHandle Tween::alpha(Graphic& graphic, float to, float time) { return engine().alpha(graphic, to, time); }
TweenHandle Tween::alpha(GameObject& object, float to, float time) {
    return engine().alpha(object, to, time);
}
TweenHandle Tween::value(GameObject& owner, float from, float to, float time,
                         std::function<void(float)> setter) {
    return engine().value(owner, from, to, time, std::move(setter));
}
TweenHandle Tween::value(GameObject& owner, float& field, float to, float time) {
    return engine().value(owner, field, to, time);
}
void Tween::cancel(GameObject& object) { engine().cancel(object); }
// The id is looked up in the current world's engine, which need not be the one that issued it.
void Tween::cancel(TweenId id) { engine().cancel(id); }
void Tween::pause(GameObject& object) { engine().pause(object); }
void Tween::resume(GameObject& object) { engine().resume(object); }
bool Tween::isTweening(GameObject& object) { return engine().isTweening(object); }
void Tween::reset() { engine().reset(); }
std::size_t Tween::liveCount() { return engine().liveCount(); }

}  // namespace arbook::engine
