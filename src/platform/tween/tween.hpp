#pragma once
// Tweens: a value of a scene object driven from where it is now to a target
// over a duration of scaled time, along an easing curve (ease.hpp). The whole
// set of rules, with examples, is in docs/tweens.md.
//
// The world's TweenEngine advances every tween once per frame at the tween
// step (step 8, after late update; see world.hpp). The rules it keeps:
//  - Start values are read when the tween is made; a delayed tween reads them
//    again when its delay runs out. A tween made in an update or late update
//    starts from whatever has been written so far this frame, and advances
//    by this frame's delta in this frame's tween step.
//  - Tweens advance in the order they were started. Each writes its value,
//    and a finishing one writes its exact final value and then runs its
//    completion callback, before the next tween advances.
//  - A tween started inside the tween step (from a completion callback) first
//    advances in the next frame's tween step; until then it holds still.
//  - A behaviour writing the same value in update, a routine or late update
//    loses: the tween step runs later, so the tween's write is what the frame
//    is drawn with. An alpha tween writes only the alpha, so a tint written
//    in update keeps its colour and the fade its alpha.
//  - Two tweens of the same value both run; the later-started one writes last
//    in each frame, so its value is the one seen. When it ends first, the
//    earlier one takes over again from its own progress.
//  - A tween whose object (or faded graphic) is destroyed ends silently: no
//    write, no callback. Deferred destruction happens after the tween step,
//    so the object's last frame is still tweened.
//  - cancel() and reset() end tweens without their callbacks. reset() drops
//    exactly the tweens that exist when it is called: called from a
//    completion callback during the step, it drops the tweens the step has
//    not reached yet, while tweens started after it (in that callback or
//    later ones) live on. The UI transition kit is not touched by either.
//  - Loops: a restart loop of count n plays start → target n times and ends
//    on the target; a ping-pong loop of count n goes start → target → start
//    n times and ends on the start value. A count below 0 loops without end
//    (the completion callback never runs); 0 counts as 1. Time left over
//    when one leg ends carries into the next leg.
//  - A duration of 0 or less finishes at the first tween step.
//  - Completion callbacks, and the setters of value tweens, run behind the
//    call boundary, named after the owner: a failure is one engine error
//    line ("... in Tween.onComplete on \"Root/Obj\": ..."). A value tween
//    whose setter fails ends there, without its callback.
//  - Paused tweens keep their place and their remaining time; they still
//    count as tweening and as live.
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>

#include "platform/core/math/vector3.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/fwd.hpp"

namespace arbook::engine {

class GameObject;
class Graphic;
class TweenEngine;
namespace tween_store {
class Store;
}

using TweenId = std::uint64_t;

// A setter the step calls without std::function: a small callable that can be
// copied byte for byte and called as const (a lambda capturing a pointer or
// two), kept by value with a plain function that calls it.
struct DirectSetter {
    void (*call)(const void* state, float value) = nullptr;
    alignas(void*) unsigned char state[16];
};

template <class F>
concept DirectlyCalled = std::is_trivially_copyable_v<F> && sizeof(F) <= sizeof(DirectSetter::state) &&
                         alignof(F) <= alignof(void*) && std::is_invocable_v<const F&, float> &&
                         !std::is_pointer_v<F>;

template <DirectlyCalled F>
DirectSetter directSetter(const F& setter) {
    DirectSetter direct;
    ::new (static_cast<void*>(direct.state)) F(setter);
    direct.call = [](const void* state, float value) { (*static_cast<const F*>(state))(value); };
    return direct;
}

// Names one tween for fluent set-up: Tween::scale(obj, to, 0.3f).setEase(Ease::OutBack).
// Setters on a tween that has ended do nothing. A handle must not outlive the
// world whose engine made it.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& setEase(Ease ease);
    TweenHandle& setDelay(float seconds);
    TweenHandle& setLoopPingPong(int count = -1);
    TweenHandle& setLoopRestart(int count = -1);
    // The same as a restart loop: each pass clamps back to the start value.
    TweenHandle& setLoopClamp(int count = -1) { return setLoopRestart(count); }
    TweenHandle& setOnComplete(std::function<void()> callback);

    TweenId id() const { return id_; }
    // True until the tween finishes, is cancelled or its object is destroyed.
    bool isLive() const;
    void cancel();

private:
    friend class TweenEngine;
    TweenHandle(TweenEngine* engine, TweenId id) : engine_(engine), id_(id) {}
    TweenEngine* engine_ = nullptr;
    TweenId id_ = 0;
};

class TweenEngine final : public WorldService {
public:
    // Registers the tween step with the world.
    explicit TweenEngine(World& world);
    ~TweenEngine() override;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    TweenHandle scale(GameObject& object, const Vector3& to, float time);
    // World position y; x and z are left as they are each frame.
    TweenHandle moveY(GameObject& object, float to, float time);
    TweenHandle moveLocalX(GameObject& object, float to, float time);
    TweenHandle moveLocalY(GameObject& object, float to, float time);
    // Turns the object by `degrees` in total about the world axis through its
    // own position, applying each frame's share via Transform::rotateAround.
    TweenHandle rotateAround(GameObject& object, const Vector3& axis, float degrees, float time);
    // The same about a fixed world point.
    TweenHandle rotateAroundPoint(GameObject& object, const Vector3& point, const Vector3& axis,
                                  float degrees, float time);
    // The alpha of an image's (or any graphic's) colour; the rest of the
    // colour is left as it is each frame. The tween belongs to the graphic's
    // object for cancel and pause.
    TweenHandle alpha(Graphic& graphic, float to, float time);
    // The same on the object's first graphic. Without one the tween only
    // keeps time, so a chain waiting on its completion still goes on.
    TweenHandle alpha(GameObject& object, float to, float time);
    // Calls setter with from → to each frame; owner's destruction ends it.
    TweenHandle value(GameObject& owner, float from, float to, float time, std::function<void(float)> setter);
    // The same for a small setter (see DirectSetter), called without std::function.
    template <DirectlyCalled F>
    TweenHandle value(GameObject& owner, float from, float to, float time, F setter) {
        return value(owner, from, to, time, directSetter(setter));
    }
    TweenHandle value(GameObject& owner, float from, float to, float time, const DirectSetter& setter);
    // Drives a plain float from where it is to `to`: the same as a setter
    // that stores its value, without calling app code. The float must outlive
    // the tween (the owner's destruction, a cancel or the end).
    TweenHandle value(GameObject& owner, float& field, float to, float time);

    void cancel(GameObject& object);
    void cancel(TweenId id);
    void pause(GameObject& object);
    void resume(GameObject& object);
    bool isTweening(GameObject& object) const;
    void reset();
    // Tweens not yet finished, cancelled or ended by their object's destruction.
    std::size_t liveCount() const;

    // The tween step; the world calls it with the frame's scaled delta.
    // Benchmarks call it directly.
    void advance(float dt);

private:
    friend class TweenHandle;
    std::unique_ptr<tween_store::Store> store_;
};

// The current world's tween engine, the way the well-known tween libraries
// read: Tween::moveLocalY(card, 0.0f, 0.25f).setEase(Ease::OutCubic).
class Tween {
public:
    static TweenEngine& engine();

    static TweenHandle scale(GameObject& object, const Vector3& to, float time);
    static TweenHandle moveY(GameObject& object, float to, float time);
    static TweenHandle moveLocalX(GameObject& object, float to, float time);
    static TweenHandle moveLocalY(GameObject& object, float to, float time);
    static TweenHandle rotateAround(GameObject& object, const Vector3& axis, float degrees, float time);
    static TweenHandle rotateAroundPoint(GameObject& object, const Vector3& point, const Vector3& axis,
                                         float degrees, float time);
    static TweenHandle alpha(Graphic& graphic, float to, float time);
    static TweenHandle alpha(GameObject& object, float to, float time);
    static TweenHandle value(GameObject& owner, float from, float to, float time,
                             std::function<void(float)> setter);
    template <DirectlyCalled F>
    static TweenHandle value(GameObject& owner, float from, float to, float time, F setter) {
        return engine().value(owner, from, to, time, setter);
    }
    static TweenHandle value(GameObject& owner, float& field, float to, float time);

    static void cancel(GameObject& object);
    static void cancel(TweenId id);
    static void pause(GameObject& object);
    static void resume(GameObject& object);
    static bool isTweening(GameObject& object);
    static void reset();
    static std::size_t liveCount();
};

}  // namespace arbook::engine
