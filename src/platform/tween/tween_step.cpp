// The tween step: every live tween advances once, in start order.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "platform/core/call_boundary.hpp"
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math/mathf.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/transform.hpp"
#include "platform/tween/tween_store.hpp"
#include "platform/ui/graphic.hpp"

namespace arbook::engine::tween_store {

namespace {

// Matches the routines' tolerance, so a one-second tween stepped at 60 Hz ends
// in frame 59 rather than one frame late from float round-off.
constexpr double timeTolerance = 1e-6;

// Exact at both ends, so a finished tween lands on its target to the bit.
float mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }
Vector3 mix(const Vector3& a, const Vector3& b, float t) {
    return {mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.z, b.z, t)};
}

// Transform::rotateAround, with the axis normalised once when the tween was
// made and a root object's pose written directly; the arithmetic is the same
// step for step, so the result is the same to the bit (a root turning about
// itself skips adding a rotated zero to its position).
void turn(Transform& t, const Vector3* pivot, const Vector3& unitAxis, float degrees) {
    Quaternion q = Quaternion::identity();
    if (!(unitAxis == Vector3::zero())) {
        const float half = degrees * Mathf::Deg2Rad * 0.5f;
        const float s = std::sin(half);
        q = {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(half)};
    }
    if (!t.parent()) {
        // Turning about its own position leaves a root where it is.
        if (pivot) {
            const Vector3 p = t.localPosition();
            t.setLocalPosition(*pivot + q * (p - *pivot));
        }
        t.setLocalRotation(q * t.localRotation());
        return;
    }
    const Vector3 point = pivot ? *pivot : t.position();
    t.setPosition(point + q * (t.position() - point));
    t.setRotation(q * t.rotation());
}

}  // namespace

bool Store::write(std::uint32_t slot, float phase) {
    Hot& h = hot_[slot];
    const float k = evaluate(h.ease, phase);
    switch (h.kind) {
        case Kind::Scale:
            static_cast<Transform*>(h.target)->setLocalScale(mix(h.from, h.to, k));
            break;
        case Kind::MoveY: {
            // A root's world position is its local one.
            auto* t = static_cast<Transform*>(h.target);
            const bool root = !t->parent();
            Vector3 p = root ? t->localPosition() : t->position();
            p.y = mix(h.from.x, h.to.x, k);
            if (root)
                t->setLocalPosition(p);
            else
                t->setPosition(p);
            break;
        }
        case Kind::LocalX: {
            auto* t = static_cast<Transform*>(h.target);
            Vector3 p = t->localPosition();
            p.x = mix(h.from.x, h.to.x, k);
            t->setLocalPosition(p);
            break;
        }
        case Kind::LocalY: {
            auto* t = static_cast<Transform*>(h.target);
            Vector3 p = t->localPosition();
            p.y = mix(h.from.x, h.to.x, k);
            t->setLocalPosition(p);
            break;
        }
        case Kind::Rotate:
        case Kind::RotatePoint: {
            auto* t = static_cast<Transform*>(h.target);
            const float angle = h.to.x * k;
            const float delta = angle - h.from.x;
            if (delta != 0.0f)
                turn(*t, h.kind == Kind::Rotate ? nullptr : &cold_[slot].point, axisOf(h), delta);
            h.from.x = angle;
            break;
        }
        case Kind::Alpha:
            if (h.target) static_cast<Graphic*>(h.target)->setAlpha(mix(h.from.x, h.to.x, k));
            break;
        case Kind::Value: {
            // The setter is app code: it may start tweens, cancel this one,
            // reset the engine or destroy the owner. It runs in place (the
            // deque keeps it where it is while tweens are added), its code is
            // let go only once it has returned, and the slot outlives any
            // growth as nothing is removed during the step. Not guardedCall:
            // the owner's path is only worth building for the rare failure.
            const float v = mix(h.from.x, h.to.x, k);
            runningSetter_ = slot;
            bool failed = false;
            try {
                setters_[slot](v);
            } catch (...) {
                // A setter that destroyed its owner before failing leaves no
                // path to name; the line still goes out.
                const auto* owner = static_cast<const GameObject*>(cold_[slot].ownerAnchor->object);
                reportCallFailure("Tween", "setter", owner ? owner->path() : std::string(),
                                  std::current_exception());
                failed = true;
            }
            runningSetter_ = noSlot;
            if (slots_[slot].dead) release(slot);
            return !failed;
        }
    }
    return true;
}

void Store::finish(std::uint32_t slot) {
    auto callback = std::move(cold_[slot].onComplete);
    GameObject& owner = *cold_[slot].owner;
    kill(slot);
    if (!callback) return;
    // The callback may start tweens and so move the arrays; nothing here
    // holds on to an entry past this point.
    guardedCall("Tween", "onComplete", owner.path(), callback);
}

void Store::settle(std::uint32_t slot, float phase, bool done) {
    const bool written = write(slot, phase);
    // A setter is app code: it may have cancelled this tween, reset the
    // engine or destroyed the owner, which all end the tween.
    if (slots_[slot].dead) return;
    if (!written)
        kill(slot);
    else if (done)
        finish(slot);
}

void Store::advance(float dt) {
    if (stepping_) return;
    stepping_ = true;
    // Tweens started by the callbacks below wait for the next frame.
    const std::size_t count = hot_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // hot_ may grow (and move) under app code; re-read it each time.
        if (slots_[i].dead || slots_[i].paused) continue;
        Hot& h = hot_[i];
        const auto slot = static_cast<std::uint32_t>(i);

        double step = dt;
        if (h.delay > 0.0) {
            if (step + timeTolerance < h.delay) {
                h.delay -= step;
                continue;
            }
            step = std::max(0.0, step - h.delay);
            h.delay = 0.0;
            readStart(h);
        }

        if (h.duration <= 0.0f) {
            // Ping-pong runs end where they started.
            settle(slot, h.loop == Loop::PingPong ? 0.0f : 1.0f, true);
            continue;
        }

        h.elapsed += step;
        bool done = false;
        for (;;) {
            if (h.legsLeft == 0) {
                done = h.elapsed + timeTolerance >= h.duration;
                break;
            }
            // A leg that ends exactly on this frame shows its end value; the
            // next leg takes over from the following frame.
            if (h.elapsed <= h.duration + timeTolerance) break;
            h.elapsed -= h.duration;
            if (h.legsLeft > 0) --h.legsLeft;
            if (h.loop == Loop::PingPong) h.backward = !h.backward;
        }
        float phase = done ? 1.0f : static_cast<float>(std::min(1.0, h.elapsed / h.duration));
        if (h.backward) phase = 1.0f - phase;
        settle(slot, phase, done);
    }
    stepping_ = false;
    if (dead_ > 64 && dead_ * 4 >= hot_.size()) compact();
    if (live_ == 0) compact();
}

}  // namespace arbook::engine::tween_store
