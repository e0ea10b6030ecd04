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
#include <exception>
#include <memory>
#include <string>

#include "platform/core/async_operation.hpp"
#include "platform/core/object.hpp"

namespace arbook::engine {

class Behaviour;
class RoutineScheduler;
struct RoutineState;

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Operation, Routine };

class Routine;

namespace detail {
struct RoutinePromise;
using RoutineCoroutine = std::coroutine_handle<RoutinePromise>;

struct Wait {
    WaitKind kind = WaitKind::None;
    float seconds = 0.0f;
    AsyncOperationPtr operation;
    // Awaiting a routine: either one not yet handed to the scheduler, or a
    // running one.
    RoutineCoroutine child;
    std::weak_ptr<RoutineState> childState;
};

struct RoutinePromise {
    Wait wait;
    std::exception_ptr failure;
    RoutineState* state = nullptr;
    // The routine function's own name, for the error line of a failing step.
    // The compiler builds the promise inside the routine function, so the
    // default argument names that function.
    const char* name;

    explicit RoutinePromise(const char* function = __builtin_FUNCTION()) : name(function) {}

    Routine get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
};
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
    void await_resume();

private:
    detail::RoutineCoroutine coroutine_;
};

// Refers to a started routine; reads as not running once it has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool isRunning() const;
    explicit operator bool() const { return isRunning(); }
    const std::weak_ptr<RoutineState>& state() const { return state_; }

    bool await_ready() const noexcept { return !isRunning(); }
    void await_suspend(detail::RoutineCoroutine waiting);
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineState> state_;
};

// Awaitables.
struct WaitAwaiter {
    detail::Wait wait;
    bool await_ready() const noexcept;
    void await_suspend(detail::RoutineCoroutine h);
    void await_resume() const noexcept {}
};

WaitAwaiter nextFrame();
WaitAwaiter seconds(float s);
WaitAwaiter endOfFrame();
WaitAwaiter until(AsyncOperationPtr operation);

}  // namespace arbook::engine
