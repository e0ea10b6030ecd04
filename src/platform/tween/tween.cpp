#include "platform/tween/tween.hpp"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/core/call_boundary.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/graphic.hpp"

namespace arbook::engine {

namespace {

// Matches the routines' tolerance, so a one-second tween stepped at 60 Hz ends
// in frame 59 rather than one frame late from float round-off.
constexpr double timeTolerance = 1e-6;

enum class Kind : std::uint8_t { Scale, MoveY, LocalX, LocalY, Rotate, RotatePoint, Alpha, Value };
enum class Loop : std::uint8_t { None, PingPong, Restart };

// Exact at both ends, so a finished tween lands on its target to the bit.
float mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }
Vector3 mix(const Vector3& a, const Vector3& b, float t) {
    return {mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.z, b.z, t)};
}

}  // namespace

struct TweenEngine::State {
    struct Entry {
        TweenId id = 0;
        // The object the tween belongs to (cancel, pause, error lines) and,
        // for an alpha tween, the graphic it fades; either one's destruction
        // ends the tween. An alpha tween without a graphic only keeps time.
        ObjectHandle owner;
        ObjectHandle target;
        double elapsed = 0.0;
        double delay = 0.0;
        float duration = 0.0f;
        // Scalar kinds use x; rotations keep the total angle in to.x and the
        // angle applied so far in from.x.
        Vector3 from;
        Vector3 to;
        Vector3 axis;
        Vector3 point;
        // Legs still to run after the current one; -1 without end.
        int legsLeft = 0;
        Kind kind = Kind::Value;
        Ease ease = Ease::Linear;
        Loop loop = Loop::None;
        bool backward = false;
        bool paused = false;
        bool dead = false;
        std::function<void(float)> setter;
        std::function<void()> onComplete;
    };

    std::vector<Entry> entries;
    TweenId nextId = 1;
    std::size_t live = 0;
    std::size_t dead = 0;
    bool stepping = false;

    Entry* find(TweenId id) {
        auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                   [](const Entry& e, TweenId key) { return e.id < key; });
        if (it == entries.end() || it->id != id || it->dead) return nullptr;
        return &*it;
    }

    // Drops the tween's resources at once; its slot goes at the next compaction.
    void kill(Entry& e) {
        e.dead = true;
        e.owner.reset();
        e.target.reset();
        e.setter = nullptr;
        e.onComplete = nullptr;
        --live;
        ++dead;
    }

    void compact() {
        if (dead == 0) return;
        std::erase_if(entries, [](const Entry& e) { return e.dead; });
        dead = 0;
    }

    Entry& add(GameObject& object, Kind kind, float duration, ObjectHandle target = nullptr) {
        Entry& e = entries.emplace_back();
        e.id = nextId++;
        e.owner = object.handle();
        e.target = std::move(target);
        e.kind = kind;
        e.duration = duration;
        ++live;
        readStart(e, object);
        return e;
    }

    // The owner, while it and the faded graphic (if any) are still there.
    static GameObject* present(const Entry& e) {
        if (!e.owner || !e.owner->object) return nullptr;
        if (e.target && !e.target->object) return nullptr;
        return static_cast<GameObject*>(e.owner->object);
    }

    // Where the run starts: read when the tween is made and again when its
    // delay runs out. Rotations are relative and start from no turn at all.
    static void readStart(Entry& e, GameObject& object) {
        const Transform& t = object.transform();
        switch (e.kind) {
            case Kind::Scale:
                e.from = t.localScale();
                break;
            case Kind::MoveY:
                e.from.x = t.position().y;
                break;
            case Kind::LocalX:
                e.from.x = t.localPosition().x;
                break;
            case Kind::LocalY:
                e.from.x = t.localPosition().y;
                break;
            case Kind::Rotate:
            case Kind::RotatePoint:
                e.from.x = 0.0f;
                break;
            case Kind::Alpha:
                if (e.target) e.from.x = static_cast<Graphic*>(e.target->object)->alpha();
                break;
            case Kind::Value:
                break;
        }
    }

    template <class Action>
    void forEachOf(GameObject& object, Action&& action) {
        const detail::Anchor* anchor = object.handle().get();
        for (auto& e : entries)
            if (!e.dead && e.owner.get() == anchor) action(e);
    }

    void advance(float dt);
    // Writes the value at `phase` of the run; false when a setter failed and
    // the tween has ended.
    bool write(Entry& e, GameObject& object, float phase);
    void finish(std::size_t index, GameObject& object);
    // Writes and, when the run is over, finishes the tween at `index`.
    void settle(std::size_t index, GameObject& object, float phase, bool done);
};

bool TweenEngine::State::write(Entry& e, GameObject& object, float phase) {
    const float k = evaluate(e.ease, phase);
    Transform& t = object.transform();
    switch (e.kind) {
        case Kind::Scale:
            t.setLocalScale(mix(e.from, e.to, k));
            break;
        case Kind::MoveY: {
            Vector3 p = t.position();
            p.y = mix(e.from.x, e.to.x, k);
            t.setPosition(p);
            break;
        }
        case Kind::LocalX: {
            Vector3 p = t.localPosition();
            p.x = mix(e.from.x, e.to.x, k);
            t.setLocalPosition(p);
            break;
        }
        case Kind::LocalY: {
            Vector3 p = t.localPosition();
            p.y = mix(e.from.x, e.to.x, k);
            t.setLocalPosition(p);
            break;
        }
        case Kind::Rotate:
        case Kind::RotatePoint: {
            const float angle = e.to.x * k;
            const float delta = angle - e.from.x;
            if (delta != 0.0f) t.rotateAround(e.kind == Kind::Rotate ? t.position() : e.point, e.axis, delta);
            e.from.x = angle;
            break;
        }
        case Kind::Alpha:
            if (e.target) static_cast<Graphic*>(e.target->object)->setAlpha(mix(e.from.x, e.to.x, k));
            break;
        case Kind::Value: {
            // The setter is app code: it may start tweens (moving `entries`),
            // cancel this one or reset the engine, so it runs from a local and
            // goes back only while its tween lives on. Not guardedCall: the
            // object's path is only worth building for the rare failure line.
            // Nothing is removed from `entries` during the step, so the index
            // outlives a reallocation.
            const auto index = static_cast<std::size_t>(&e - entries.data());
            auto setter = std::move(e.setter);
            const float v = mix(e.from.x, e.to.x, k);
            try {
                setter(v);
            } catch (...) {
                reportCallFailure("Tween", "setter", object.path(), std::current_exception());
                return false;
            }
            if (!entries[index].dead) entries[index].setter = std::move(setter);
            break;
        }
    }
    return true;
}

void TweenEngine::State::finish(std::size_t index, GameObject& object) {
    auto callback = std::move(entries[index].onComplete);
    kill(entries[index]);
    if (!callback) return;
    // The callback may start tweens and so move `entries`; nothing here holds
    // on to an entry past this point.
    guardedCall("Tween", "onComplete", object.path(), callback);
}

void TweenEngine::State::settle(std::size_t index, GameObject& object, float phase, bool done) {
    const bool written = write(entries[index], object, phase);
    // A setter is app code: it may have started tweens (moving `entries`),
    // cancelled this one or reset the engine.
    Entry& e = entries[index];
    if (e.dead) return;
    GameObject* still = present(e);
    if (!written || !still)
        kill(e);
    else if (done)
        finish(index, *still);
}

void TweenEngine::State::advance(float dt) {
    if (stepping) return;
    stepping = true;
    // Tweens started by the callbacks below wait for the next frame.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        if (e.dead) continue;
        GameObject* object = present(e);
        if (!object) {
            kill(e);
            continue;
        }
        if (e.paused) continue;

        double step = dt;
        if (e.delay > 0.0) {
            if (step + timeTolerance < e.delay) {
                e.delay -= step;
                continue;
            }
            step = std::max(0.0, step - e.delay);
            e.delay = 0.0;
            readStart(e, *object);
        }

        if (e.duration <= 0.0f) {
            // Ping-pong runs end where they started.
            settle(i, *object, e.loop == Loop::PingPong ? 0.0f : 1.0f, true);
            continue;
        }

        e.elapsed += step;
        bool done = false;
        for (;;) {
            if (e.legsLeft == 0) {
                done = e.elapsed + timeTolerance >= e.duration;
                break;
            }
            // A leg that ends exactly on this frame shows its end value; the
            // next leg takes over from the following frame.
            if (e.elapsed <= e.duration + timeTolerance) break;
            e.elapsed -= e.duration;
            if (e.legsLeft > 0) --e.legsLeft;
            if (e.loop == Loop::PingPong) e.backward = !e.backward;
        }
        float phase = done ? 1.0f : static_cast<float>(std::min(1.0, e.elapsed / e.duration));
        if (e.backward) phase = 1.0f - phase;
        settle(i, *object, phase, done);
    }
    stepping = false;
    if (dead > 64 && dead * 4 >= entries.size()) compact();
    if (live == 0) compact();
}

// ---- TweenHandle ----

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (auto* e = engine_ ? engine_->state_->find(id_) : nullptr) e->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    if (auto* e = engine_ ? engine_->state_->find(id_) : nullptr) e->delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle& TweenHandle::setLoopPingPong(int count) {
    if (auto* e = engine_ ? engine_->state_->find(id_) : nullptr) {
        e->loop = Loop::PingPong;
        e->legsLeft = count < 0 ? -1 : 2 * std::max(count, 1) - 1;
    }
    return *this;
}

TweenHandle& TweenHandle::setLoopRestart(int count) {
    if (auto* e = engine_ ? engine_->state_->find(id_) : nullptr) {
        e->loop = Loop::Restart;
        e->legsLeft = count < 0 ? -1 : std::max(count, 1) - 1;
    }
    return *this;
}

TweenHandle& TweenHandle::setOnComplete(std::function<void()> callback) {
    if (auto* e = engine_ ? engine_->state_->find(id_) : nullptr) e->onComplete = std::move(callback);
    return *this;
}

bool TweenHandle::isLive() const {
    if (!engine_) return false;
    auto* e = engine_->state_->find(id_);
    return e && TweenEngine::State::present(*e);
}

void TweenHandle::cancel() {
    if (engine_) engine_->cancel(id_);
}

// ---- TweenEngine ----

TweenEngine::TweenEngine(World& world) : state_(std::make_unique<State>()) {
    world.addHook(FrameStep::Tween, [this, &world] { advance(world.clock().deltaTime); });
}

TweenEngine::~TweenEngine() = default;

TweenHandle TweenEngine::scale(GameObject& object, const Vector3& to, float time) {
    auto& e = state_->add(object, Kind::Scale, time);
    e.to = to;
    return {this, e.id};
}

TweenHandle TweenEngine::moveY(GameObject& object, float to, float time) {
    auto& e = state_->add(object, Kind::MoveY, time);
    e.to.x = to;
    return {this, e.id};
}

TweenHandle TweenEngine::moveLocalX(GameObject& object, float to, float time) {
    auto& e = state_->add(object, Kind::LocalX, time);
    e.to.x = to;
    return {this, e.id};
}

TweenHandle TweenEngine::moveLocalY(GameObject& object, float to, float time) {
    auto& e = state_->add(object, Kind::LocalY, time);
    e.to.x = to;
    return {this, e.id};
}

TweenHandle TweenEngine::rotateAround(GameObject& object, const Vector3& axis, float degrees, float time) {
    auto& e = state_->add(object, Kind::Rotate, time);
    e.axis = axis;
    e.to.x = degrees;
    return {this, e.id};
}

TweenHandle TweenEngine::rotateAroundPoint(GameObject& object, const Vector3& point, const Vector3& axis,
                                           float degrees, float time) {
    auto& e = state_->add(object, Kind::RotatePoint, time);
    e.point = point;
    e.axis = axis;
    e.to.x = degrees;
    return {this, e.id};
}

TweenHandle TweenEngine::alpha(Graphic& graphic, float to, float time) {
    auto& e = state_->add(graphic.gameObject(), Kind::Alpha, time, graphic.handle());
    e.to.x = to;
    return {this, e.id};
}

TweenHandle TweenEngine::alpha(GameObject& object, float to, float time) {
    Graphic* graphic = object.getComponent<Graphic>();
    if (graphic) return alpha(*graphic, to, time);
    auto& e = state_->add(object, Kind::Alpha, time);
    e.to.x = to;
    return {this, e.id};
}

TweenHandle TweenEngine::value(GameObject& owner, float from, float to, float time,
                               std::function<void(float)> setter) {
    if (!setter) return {};
    auto& e = state_->add(owner, Kind::Value, time);
    e.from.x = from;
    e.to.x = to;
    e.setter = std::move(setter);
    return {this, e.id};
}

void TweenEngine::cancel(GameObject& object) {
    state_->forEachOf(object, [this](State::Entry& e) { state_->kill(e); });
}

void TweenEngine::cancel(TweenId id) {
    if (auto* e = state_->find(id)) state_->kill(*e);
}

void TweenEngine::pause(GameObject& object) {
    state_->forEachOf(object, [](State::Entry& e) { e.paused = true; });
}

void TweenEngine::resume(GameObject& object) {
    state_->forEachOf(object, [](State::Entry& e) { e.paused = false; });
}

bool TweenEngine::isTweening(GameObject& object) const {
    const detail::Anchor* anchor = object.handle().get();
    for (const auto& e : state_->entries)
        if (!e.dead && e.owner.get() == anchor) return true;
    return false;
}

void TweenEngine::reset() {
    if (!state_->stepping) {
        state_->entries.clear();
        state_->live = 0;
        state_->dead = 0;
        return;
    }
    for (auto& e : state_->entries)
        if (!e.dead) state_->kill(e);
}

std::size_t TweenEngine::liveCount() const {
    // A scan rather than the counter: tweens of objects destroyed since the
    // last step are over already, though the step has not seen it yet.
    std::size_t n = 0;
    for (const auto& e : state_->entries) n += !e.dead && State::present(e);
    return n;
}

void TweenEngine::advance(float dt) { state_->advance(dt); }

// ---- Tween ----

TweenEngine& Tween::engine() { return World::current().service<TweenEngine>(); }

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
void Tween::cancel(GameObject& object) { engine().cancel(object); }
void Tween::cancel(TweenId id) { engine().cancel(id); }
void Tween::pause(GameObject& object) { engine().pause(object); }
void Tween::resume(GameObject& object) { engine().resume(object); }
bool Tween::isTweening(GameObject& object) { return engine().isTweening(object); }
void Tween::reset() { engine().reset(); }
std::size_t Tween::liveCount() { return engine().liveCount(); }

}  // namespace arbook::engine
