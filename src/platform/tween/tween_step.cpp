// The tween step: every live tween advances once, in start order.
//
// What "in start order" promises is what app code could see: a completion
// callback or a setter finds every tween started before it advanced and none
// started after it, and where two tweens write the same thing the later one
// writes last. In most frames no app code runs and no two kinds touch the
// same thing: then each column runs on its own, one tight loop per kind, and
// nothing can tell. A frame in which a callback may run, a setter runs, or
// tweens of different kinds share a pose (or read it through a parent) walks
// the list of entries in start order instead (kept across frames), so the
// order is exactly the start order.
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

// Quaternion's product, term for term, here where the step can inline it.
Quaternion product(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Transform::rotateAround, with the axis normalised once when the tween was
// made and a root object's pose written directly; the arithmetic is the same
// step for step, so the result is the same to the bit (a root turning about
// itself skips adding a rotated zero to its position).
// `root`: the transform has no parent.
void turn(Transform& t, bool root, const Vector3* pivot, const Vector3& unitAxis, float degrees) {
    Quaternion q = Quaternion::identity();
    if (!(unitAxis == Vector3::zero())) {
        const float half = degrees * Mathf::Deg2Rad * 0.5f;
        const float s = std::sin(half);
        q = {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(half)};
    }
    if (root) {
        // Turning about its own position leaves a root where it is.
        if (pivot) {
            const Vector3 p = t.localPosition();
            t.setLocalPosition(*pivot + q * (p - *pivot));
        }
        t.setLocalRotation(product(q, t.localRotation()));
        return;
    }
    const Vector3 point = pivot ? *pivot : t.position();
    t.setPosition(point + q * (t.position() - point));
    t.setRotation(product(q, t.rotation()));
}

// How far ahead in a turn column the step asks for a target's pose: each
// turn writes a Transform of its own, a cache miss that the sine and the
// quaternion product would otherwise wait out one at a time.
constexpr std::uint32_t posesAhead = 8;

template <Kind K>
void prefetchPose(const void* target) {
    if constexpr (K == Kind::Rotate || K == Kind::RotatePoint) {
        // The pose is a Transform's first fields after its Component part.
        constexpr std::size_t poseBytes = 2 * sizeof(Vector3) + sizeof(Quaternion);
        const char* pose = static_cast<const char*>(target) + sizeof(Component);
        __builtin_prefetch(pose, 1);
        __builtin_prefetch(pose + poseBytes - 1, 1);
    }
}

}  // namespace

bool Store::callSetter(std::uint32_t index, float value) {
    // The setter is app code: it may start tweens (moving the column's
    // arrays), cancel this one, reset the engine or destroy the owner. It
    // runs from a copy (a direct one) or moved out of its slot, so growth
    // cannot move it while it runs; a moved one goes back only if the tween
    // still lives once it has returned, else its code is let go then. The
    // entry outlives any growth as nothing is removed during the step. Not
    // guardedCall: the owner's path is only worth building for the rare
    // failure.
    Column& c = column(Kind::Value);
    const Ref ref = refOf(Kind::Value, index);
    const DirectSetter direct = c.directSetters[index];
    std::function<void(float)> setter;
    if (!direct.call) setter = std::move(c.setters[index]);
    runningSetter_ = ref;
    bool failed = false;
    try {
        if (direct.call)
            direct.call(direct.state, value);
        else
            setter(value);
    } catch (...) {
        // A setter that destroyed its owner before failing leaves no path to
        // name; the line still goes out.
        const auto* owner = static_cast<const GameObject*>(c.cold[index].ownerAnchor->object);
        reportCallFailure("Tween", "setter", owner ? owner->path() : std::string(), std::current_exception());
        failed = true;
    }
    runningSetter_ = noRef;
    if (c.hot[index].flags & flag::dead)
        release(ref);
    else if (!direct.call)
        c.setters[index] = std::move(setter);
    return !failed;
}

void Store::finish(Ref ref) {
    if (!(hot(ref).flags & flag::completes)) {
        kill(ref);
        return;
    }
    auto callback = std::move(cold(ref).onComplete);
    GameObject& owner = *cold(ref).owner;
    kill(ref);
    // The callback may start tweens and so move the columns; nothing here
    // holds on to an entry past this point.
    guardedCall("Tween", "onComplete", owner.path(), callback);
}

bool Store::isRoot(const Hot& h, const Transform& t) const {
    // The child flag was noted at the step's start; until app code gives a
    // transform a new parent it holds, and reading it spares a look at the
    // Transform's parent, which sits on another cache line than its pose.
    if (!(h.flags & flag::child) && Transform::parentChanges() == parentChangesSeen_) return true;
    return !t.parent();
}

// Roots: every transform the kind writes is known to have no parent, as in a
// step that runs the columns on their own (a tween writing through a parent
// keeps the start order); otherwise each write asks.
template <Kind K, bool Roots>
void Store::settle(std::uint32_t index, float phase, bool done) {
    Column& c = column(K);
    Hot& h = c.hot[index];
    const float k = evaluate(h.ease, phase);
    if constexpr (K == Kind::Value) {
        const bool written = callSetter(index, mix(h.from, h.to, k));
        // The setter may have cancelled this tween, reset the engine or
        // destroyed the owner, which all end the tween.
        if (c.hot[index].flags & flag::dead) return;
        if (!written) {
            kill(refOf(K, index));
            return;
        }
    } else if constexpr (K == Kind::Scale) {
        const Wide& w = c.wide[index];
        static_cast<Transform*>(h.target)->setLocalScale(mix(scaleFrom(h, w), scaleTo(h, w), k));
    } else if constexpr (K == Kind::MoveY) {
        // A root's world position is its local one.
        auto* t = static_cast<Transform*>(h.target);
        const bool root = Roots || isRoot(h, *t);
        Vector3 p = root ? t->localPosition() : t->position();
        p.y = mix(h.from, h.to, k);
        if (root)
            t->setLocalPosition(p);
        else
            t->setPosition(p);
    } else if constexpr (K == Kind::LocalX || K == Kind::LocalY) {
        auto* t = static_cast<Transform*>(h.target);
        Vector3 p = t->localPosition();
        (K == Kind::LocalX ? p.x : p.y) = mix(h.from, h.to, k);
        t->setLocalPosition(p);
    } else if constexpr (K == Kind::Rotate || K == Kind::RotatePoint) {
        const float angle = h.to * k;
        const float delta = angle - h.from;
        auto* t = static_cast<Transform*>(h.target);
        if (delta != 0.0f)
            turn(*t, Roots || isRoot(h, *t), K == Kind::Rotate ? nullptr : &c.cold[index].point,
                 axisOf(c.wide[index]), delta);
        h.from = angle;
    } else if constexpr (K == Kind::Alpha) {
        if (h.target) static_cast<Graphic*>(h.target)->setAlpha(mix(h.from, h.to, k));
    } else if constexpr (K == Kind::Field) {
        *static_cast<float*>(h.target) = mix(h.from, h.to, k);
    }
    if (done) finish(refOf(K, index));
}

template <Kind K, bool Roots>
void Store::run(std::uint32_t begin, std::uint32_t end, double dt) {
    for (std::uint32_t i = begin; i < end; ++i) {
        // The column may grow (and move) under app code; re-read it each time.
        auto& hot = column(K).hot;
        if (i + posesAhead < hot.size()) prefetchPose<K>(hot[i + posesAhead].target);
        Hot& h = hot[i];
        double step = dt;
        if (h.flags & (flag::dead | flag::paused | flag::delayed)) {
            if (h.flags & (flag::dead | flag::paused)) continue;
            double& delay = column(K).cold[i].delay;
            if (step + timeTolerance < delay) {
                delay -= step;
                continue;
            }
            step = std::max(0.0, step - delay);
            delay = 0.0;
            h.flags &= static_cast<std::uint8_t>(~flag::delayed);
            readStart<K>(i);
        }

        if (h.duration <= 0.0f) {
            // Ping-pong runs end where they started.
            settle<K, Roots>(i, h.loop == Loop::PingPong ? 0.0f : 1.0f, true);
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
        settle<K, Roots>(i, phase, done);
    }
}

template <bool Roots>
void Store::runColumn(Kind kind, std::uint32_t begin, std::uint32_t end, double dt) {
    switch (kind) {
        case Kind::Scale:
            return run<Kind::Scale, Roots>(begin, end, dt);
        case Kind::MoveY:
            return run<Kind::MoveY, Roots>(begin, end, dt);
        case Kind::LocalX:
            return run<Kind::LocalX, Roots>(begin, end, dt);
        case Kind::LocalY:
            return run<Kind::LocalY, Roots>(begin, end, dt);
        case Kind::Rotate:
            return run<Kind::Rotate, Roots>(begin, end, dt);
        case Kind::RotatePoint:
            return run<Kind::RotatePoint, Roots>(begin, end, dt);
        case Kind::Alpha:
            return run<Kind::Alpha, Roots>(begin, end, dt);
        case Kind::Value:
            return run<Kind::Value, Roots>(begin, end, dt);
        case Kind::Field:
            return run<Kind::Field, Roots>(begin, end, dt);
    }
}

bool Store::columnsCommute(float dt) const {
    return orderedLive_ == 0 && columns_[static_cast<std::size_t>(Kind::Value)].live == 0 &&
           clock_ + dt < nextEnd_;
}

// Walks the entries in start order, a run of one column at a time. Tweens
// started during the walk are appended after its end.
void Store::runInStartOrder(double dt) {
    const std::size_t count = startOrder_.size();
    for (std::size_t i = 0; i < count;) {
        const Ref first = startOrder_[i];
        std::size_t j = i + 1;
        while (j < count && startOrder_[j] == first + (j - i)) ++j;
        const std::uint32_t begin = indexOf(first);
        runColumn<false>(kindOf(first), begin, begin + static_cast<std::uint32_t>(j - i), dt);
        i = j;
    }
}

void Store::advance(float dt) {
    if (stepping_) return;
    stepping_ = true;
    if (Transform::parentChanges() != parentChangesSeen_) reclassifyParents();
    const bool byColumn = columnsCommute(dt);
    // Tweens started by the callbacks below wait for the next frame.
    if (byColumn) {
        for (std::size_t k = 0; k < kindCount; ++k)
            runColumn<true>(static_cast<Kind>(k), 0, static_cast<std::uint32_t>(columns_[k].hot.size()), dt);
    } else {
        runInStartOrder(dt);
    }
    // Only now: a callback that changes a tween's timing during the step
    // measures from the step's start, as the tween still takes this step.
    clock_ += dt;
    if (!byColumn && clock_ >= nextEnd_) recomputeNextEnd();
    stepping_ = false;
    if (dead_ > 64 && dead_ * 4 >= live_ + dead_) compact();
    if (live_ == 0) compact();
}

}  // namespace arbook::engine::tween_store
