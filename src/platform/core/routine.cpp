#include "platform/core/routine.hpp"

#include "platform/core/call_boundary.hpp"
#include "platform/core/component.hpp"
#include "platform/core/routine_scheduler.hpp"

namespace arbook::engine {

namespace detail {
Routine RoutinePromise::get_return_object() { return Routine(RoutineCoroutine::from_promise(*this)); }

// A routine dropped before any scheduler took it (started on an inactive
// object, or called by name with nowhere to start it) may still have failed
// in its first step: that failure gets its line too.
void discard(RoutineCoroutine coroutine) {
    if (!coroutine) return;
    if (auto failure = std::exchange(coroutine.promise().failure, nullptr))
        reportCallFailure("", coroutine.promise().name, "", failure);
    coroutine.destroy();
}
}  // namespace detail

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        detail::discard(coroutine_);
        coroutine_ = std::exchange(o.coroutine_, {});
    }
    return *this;
}

Routine::~Routine() { detail::discard(coroutine_); }

void Routine::await_suspend(detail::RoutineCoroutine waiting) {
    detail::Wait& wait = waiting.promise().wait;
    wait = detail::Wait{};
    wait.kind = WaitKind::Routine;
    wait.childFrame = true;
    wait.child = release().address();
}

bool RoutineHandle::isRunning() const { return scheduler_ && scheduler_->isRunning(*this); }

bool RoutineHandle::isInStep() const { return scheduler_ && scheduler_->isInStep(*this); }

void RoutineHandle::await_suspend(detail::RoutineCoroutine waiting) const {
    detail::Wait& wait = waiting.promise().wait;
    wait = detail::Wait{};
    wait.kind = WaitKind::Routine;
    wait.running = {slot_, generation_};
}

}  // namespace arbook::engine
