#include "platform/core/routine.hpp"

#include <algorithm>

#include "platform/core/call_boundary.hpp"
#include "platform/core/component.hpp"
#include "platform/core/routine_scheduler.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

namespace detail {
Routine RoutinePromise::get_return_object() { return Routine(RoutineCoroutine::from_promise(*this)); }
}  // namespace detail

namespace {
// A routine dropped before any scheduler took it (started on an inactive
// object, or called by name with nowhere to start it) may still have failed
// in its first step: that failure gets its line too.
void discard(detail::RoutineCoroutine coroutine) {
    if (!coroutine) return;
    if (auto failure = std::exchange(coroutine.promise().failure, nullptr))
        reportCallFailure("", coroutine.promise().name, "", failure);
    coroutine.destroy();
}
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        discard(coroutine_);
        coroutine_ = std::exchange(o.coroutine_, {});
    }
    return *this;
}

Routine::~Routine() { discard(coroutine_); }

void Routine::await_suspend(detail::RoutineCoroutine waiting) {
    waiting.promise().wait = detail::Wait{};
    waiting.promise().wait.kind = WaitKind::Routine;
    waiting.promise().wait.child = release();
}

void Routine::await_resume() {}

bool RoutineHandle::isRunning() const {
    auto state = state_.lock();
    return state && !state->finished;
}

void RoutineHandle::await_suspend(detail::RoutineCoroutine waiting) {
    waiting.promise().wait = detail::Wait{};
    waiting.promise().wait.kind = WaitKind::Routine;
    waiting.promise().wait.childState = state_;
}

bool WaitAwaiter::await_ready() const noexcept {
    return wait.kind == WaitKind::Operation && (!wait.operation || wait.operation->isDone());
}

void WaitAwaiter::await_suspend(detail::RoutineCoroutine h) { h.promise().wait = wait; }

WaitAwaiter nextFrame() { return {detail::Wait{WaitKind::NextFrame, 0.0f, nullptr, {}, {}}}; }
WaitAwaiter seconds(float s) { return {detail::Wait{WaitKind::Seconds, s, nullptr, {}, {}}}; }
WaitAwaiter endOfFrame() { return {detail::Wait{WaitKind::EndOfFrame, 0.0f, nullptr, {}, {}}}; }
WaitAwaiter until(AsyncOperationPtr operation) {
    return {detail::Wait{WaitKind::Operation, 0.0f, std::move(operation), {}, {}}};
}

// ---- scheduler ----

RoutineState::~RoutineState() {
    if (coroutine) coroutine.destroy();
}

RoutineScheduler::~RoutineScheduler() {
    // Frames may hold routines of their own; destroy parents before children
    // is not required, since each frame owns only routines it has not handed over.
    frameWaits_.clear();
    endOfFrameWaits_.clear();
    parked_.clear();
}

RoutineHandle RoutineScheduler::adopt(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return {};
    auto state = adoptCoroutine(owner, routine.release());
    return RoutineHandle(state);
}

std::shared_ptr<RoutineState> RoutineScheduler::adoptCoroutine(Behaviour& owner,
                                                               detail::RoutineCoroutine coroutine) {
    auto state = std::make_shared<RoutineState>();
    state->coroutine = coroutine;
    state->owner = &owner;
    state->ownerHandle = owner.handle();
    state->self = state;
    coroutine.promise().state = state.get();
    ++owner.liveRoutines_;
    if (coroutine.done()) {
        // Ended in its first step, maybe by failing there.
        reportFailure(*state);
        end(state);
        return state;
    }
    arm(*state);
    return state;
}

bool RoutineScheduler::reportFailure(RoutineState& state) {
    auto& promise = state.coroutine.promise();
    if (!promise.failure) return false;
    auto failure = std::exchange(promise.failure, nullptr);
    const ObjectHandle& owner = state.ownerHandle;
    if (owner && owner->object)
        reportCallFailure(state.owner, promise.name, failure);
    else
        reportCallFailure("", promise.name, "", failure);
    return true;
}

void RoutineScheduler::arm(RoutineState& state) {
    auto self = state.self.lock();
    detail::Wait wait = std::exchange(state.coroutine.promise().wait, detail::Wait{});
    state.issuedFrame = clock_.frameCount;
    switch (wait.kind) {
        case WaitKind::NextFrame:
        case WaitKind::None:
            frameWaits_.push_back(self);
            break;
        case WaitKind::Seconds:
            state.resumeAt = clock_.time + static_cast<double>(wait.seconds);
            state.coroutine.promise().wait.kind = WaitKind::Seconds;
            frameWaits_.push_back(self);
            break;
        case WaitKind::Operation:
            state.coroutine.promise().wait.kind = WaitKind::Operation;
            state.coroutine.promise().wait.operation = std::move(wait.operation);
            frameWaits_.push_back(self);
            break;
        case WaitKind::EndOfFrame:
            endOfFrameWaits_.push_back(self);
            break;
        case WaitKind::Routine: {
            std::shared_ptr<RoutineState> child;
            if (wait.child) {
                // An awaited routine that ended inside its first step is adopted
                // all the same, so that a failure there gets its error line.
                child = adoptCoroutine(*state.owner, wait.child);
            } else {
                child = wait.childState.lock();
            }
            parked_.push_back(self);
            if (!child || child->finished) {
                // Nothing to wait for: carry on at once.
                parked_.pop_back();
                resume(self);
            } else {
                child->waiters.push_back(self);
            }
            break;
        }
    }
}

bool RoutineScheduler::ready(const RoutineState& state) const {
    const detail::Wait& wait = state.coroutine.promise().wait;
    switch (wait.kind) {
        case WaitKind::Seconds:
            return clock_.frameCount > state.issuedFrame && clock_.time + 1e-6 >= state.resumeAt;
        case WaitKind::Operation:
            return !wait.operation || wait.operation->isDone();
        default:
            return clock_.frameCount > state.issuedFrame;
    }
}

void RoutineScheduler::resume(const std::shared_ptr<RoutineState>& state) {
    if (state->finished) return;
    state->running = true;
    running_.push_back(state);
    state->coroutine.resume();
    running_.pop_back();
    state->running = false;
    if (reportFailure(*state)) {
        end(state);
        return;
    }
    if (state->finished || state->coroutine.done()) {
        end(state);
        return;
    }
    arm(*state);
}

void RoutineScheduler::end(const std::shared_ptr<RoutineState>& state) {
    if (!state->finished) {
        state->finished = true;
        if (state->ownerHandle && state->ownerHandle->object) --state->owner->liveRoutines_;
        state->ownerHandle.reset();
        auto waiters = std::move(state->waiters);
        for (auto& weak : waiters) {
            auto waiter = weak.lock();
            if (!waiter || waiter->finished) continue;
            auto it = std::find(parked_.begin(), parked_.end(), waiter);
            if (it == parked_.end()) continue;
            parked_.erase(it);
            resume(waiter);
        }
    }
    // A routine stopped from inside its own step is torn down once it suspends.
    if (state->coroutine && !state->running) {
        state->coroutine.destroy();
        state->coroutine = {};
    }
}

void RoutineScheduler::resumeFrameWaits() {
    auto current = std::move(frameWaits_);
    frameWaits_.clear();
    processing_ = &current;
    for (auto& state : current) {
        if (state->finished) continue;
        if (!ready(*state)) {
            frameWaits_.push_back(std::move(state));
            continue;
        }
        auto keep = state;
        keep->coroutine.promise().wait = detail::Wait{};
        resume(keep);
    }
    processing_ = nullptr;
}

void RoutineScheduler::resumeEndOfFrameWaits() {
    auto current = std::move(endOfFrameWaits_);
    endOfFrameWaits_.clear();
    processing_ = &current;
    for (auto& state : current) {
        if (state->finished) continue;
        auto keep = state;
        resume(keep);
    }
    processing_ = nullptr;
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    if (auto state = handle.state().lock()) {
        if (state->finished) return;
        end(state);
        compact();
    }
}

void RoutineScheduler::stopAll(const Behaviour& owner) {
    if (owner.liveRoutines_ == 0) return;
    auto stopIn = [&](std::vector<std::shared_ptr<RoutineState>>& list) {
        std::vector<std::shared_ptr<RoutineState>> doomed;
        for (auto& state : list)
            if (!state->finished && state->owner == &owner) doomed.push_back(state);
        for (auto& state : doomed) end(state);
    };
    stopIn(frameWaits_);
    stopIn(endOfFrameWaits_);
    stopIn(parked_);
    stopIn(running_);
    if (processing_) stopIn(*processing_);
    compact();
}

void RoutineScheduler::compact() {
    auto drop = [](std::vector<std::shared_ptr<RoutineState>>& list) {
        std::erase_if(list, [](const auto& s) { return s->finished; });
    };
    drop(frameWaits_);
    drop(endOfFrameWaits_);
    drop(parked_);
}

std::size_t RoutineScheduler::liveCount() const {
    return frameWaits_.size() + endOfFrameWaits_.size() + parked_.size();
}

}  // namespace arbook::engine
