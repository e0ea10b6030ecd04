#pragma once
// Timed routines: C++20 coroutines started on a behaviour.
//
//   Routine blink() { ... co_await seconds(0.5f); ... }
//   startCoroutine(blink());
//
// A routine runs its first step inside the call that creates it and belongs to
// the behaviour it is started on. It ends when that behaviour's object is
// destroyed or deactivated (disabling the behaviour alone does not end it) or
// when it is stopped; its coroutine frame is destroyed then, so its locals'
// destructors run and it never resumes.
//
// When each wait resumes (frame steps as in world.hpp):
//   wait             resumes                                         clock
//   nextFrame()      step 5 of the next frame                        -
//   seconds(s)       step 5 of the first later frame where           scaled frame time, counted
//                    time - start >= s (1e-6 tolerance)              from the frame it was issued
//   endOfFrame()     step 10 of the same frame (also when issued     -
//                    in a fixed step); issued during step 10 itself,
//                    step 10 of the next frame
//   until(op)        at once if op is already done, otherwise        -
//                    step 5 of the frame after op finished
//   co_await r       as soon as routine r ends or is stopped         -
// Examples at 60 frames per second: seconds(0.2) issued in frame 0 resumes in
// frame 12; seconds(0) resumes in frame 1.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/async_operation.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine_frames.hpp"

namespace arbook::engine {

class Behaviour;
class RoutineScheduler;

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, EndOfFrame, Operation, Routine };

class Routine;

namespace detail {
// Marks the end of a scheduler's slot lists.
inline constexpr std::uint32_t noRoutineSlot = UINT32_MAX;

struct RoutinePromise;
using RoutineCoroutine = std::coroutine_handle<RoutinePromise>;

// A started routine named by its scheduler slot.
struct RoutineSlotName {
    std::uint32_t slot;
    std::uint32_t generation;
};

// The wait a routine issued when it last suspended; the scheduler reads it
// once, right after the step. An operation stays alive in its awaiter, which
// lives in the routine's own frame until the wait is over. A routine that
// returns or fails leaves no wait, so a next-frame wait read after a step also
// says the routine is still going.
struct Wait {
    WaitKind kind = WaitKind::None;
    // Awaiting a routine: whether `child` is a frame no scheduler has taken
    // yet, rather than a running routine named in `running`.
    bool childFrame = false;
    float seconds = 0.0f;
    union {
        AsyncOperation* operation = nullptr;
        void* child;
        RoutineSlotName running;
    };
};

struct RoutinePromise {
    Wait wait;
    std::exception_ptr failure;
    // The routine function's own name, for the error line of a failing step.
    // The compiler builds the promise inside the routine function, so the
    // default argument names that function.
    const char* name;

    explicit RoutinePromise(const char* function = __builtin_FUNCTION()) : name(function) {}

    static void* operator new(std::size_t size) { return allocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { freeRoutineFrame(frame, size); }

    Routine get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() { wait.kind = WaitKind::None; }
    void unhandled_exception() {
        wait.kind = WaitKind::None;
        failure = std::current_exception();
    }
};

// Destroys a routine no scheduler took; a failure of its first step still
// gets its error line.
void discard(RoutineCoroutine coroutine);
}  // namespace detail

// The result of calling a routine function. Hand it to startCoroutine (or
// co_await it from another routine); dropping it ends the routine.
class Routine {
public:
    using promise_type = detail::RoutinePromise;

    Routine() = default;
    explicit Routine(detail::RoutineCoroutine h) : coroutine_(h) {}
    Routine(Routine&& o) noexcept : coroutine_(std::exchange(o.coroutine_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(coroutine_); }
    bool done() const { return !coroutine_ || coroutine_.done(); }
    detail::RoutineCoroutine release() { return std::exchange(coroutine_, {}); }

    // Waiting on a routine from another routine starts it under the same owner
    // (even one that already ended in its first step, so that a failure there
    // is reported as the owner's).
    bool await_ready() const noexcept { return !coroutine_; }
    void await_suspend(detail::RoutineCoroutine waiting);
    void await_resume() {}

private:
    detail::RoutineCoroutine coroutine_;
};

// Refers to a started routine by its scheduler slot; reads as not running
// once it has ended. Ask it only while the world that runs the routine lives.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(const RoutineScheduler* scheduler, std::uint32_t slot, std::uint32_t generation)
        : scheduler_(scheduler), slot_(slot), generation_(generation) {}
    bool isRunning() const;
    // True while the routine's own step is under way.
    bool isInStep() const;
    explicit operator bool() const { return isRunning(); }

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

    bool await_ready() const noexcept { return !isRunning(); }
    void await_suspend(detail::RoutineCoroutine waiting) const;
    void await_resume() const noexcept {}

private:
    const RoutineScheduler* scheduler_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Awaitables. Waits for frames and seconds are plain values written into the
// promise; waiting for an operation keeps it alive while the routine waits.
struct WaitAwaiter {
    WaitKind kind = WaitKind::NextFrame;
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(detail::RoutineCoroutine h) const noexcept {
        detail::Wait& wait = h.promise().wait;
        wait.kind = kind;
        wait.seconds = seconds;
    }
    void await_resume() const noexcept {}
};

struct OperationAwaiter {
    AsyncOperationPtr operation;
    bool await_ready() const noexcept { return !operation || operation->isDone(); }
    void await_suspend(detail::RoutineCoroutine h) const noexcept {
        detail::Wait& wait = h.promise().wait;
        wait.kind = WaitKind::Operation;
        wait.operation = operation.get();
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0.0f}; }
inline WaitAwaiter seconds(float s) { return {WaitKind::Seconds, s}; }
inline WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0.0f}; }
inline OperationAwaiter until(AsyncOperationPtr operation) { return {std::move(operation)}; }

}  // namespace arbook::engine
