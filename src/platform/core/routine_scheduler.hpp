#pragma once
// Keeps the live routines and resumes them at their frame steps.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/routine.hpp"
#include "platform/core/time.hpp"

namespace arbook::engine {

struct RoutineState {
    detail::RoutineCoroutine coroutine;
    Behaviour* owner = nullptr;
    ObjectHandle ownerHandle;
    std::int64_t issuedFrame = 0;
    double resumeAt = 0.0;
    bool issuedInEndOfFrame = false;
    bool running = false;
    bool finished = false;
    // Routines waiting for this one to end.
    std::vector<std::weak_ptr<RoutineState>> waiters;
    std::weak_ptr<RoutineState> self;

    ~RoutineState();
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Takes a routine whose first step has run; returns a handle that reads
    // as ended when it already finished.
    RoutineHandle adopt(Behaviour& owner, Routine routine);

    // Frame steps 5 and 10.
    void resumeFrameWaits();
    void resumeEndOfFrameWaits();

    void stop(const RoutineHandle& handle);
    void stopAll(const Behaviour& owner);
    std::size_t liveCount() const;

private:
    friend class Routine;
    friend class RoutineHandle;
    friend struct WaitAwaiter;
    std::shared_ptr<RoutineState> adoptCoroutine(Behaviour& owner, detail::RoutineCoroutine coroutine);
    // Reads the wait the routine just issued.
    void arm(RoutineState& state);
    void resume(const std::shared_ptr<RoutineState>& state);
    void end(const std::shared_ptr<RoutineState>& state);
    bool ready(const RoutineState& state) const;
    // Writes the error line of a step that failed; false when none did.
    bool reportFailure(RoutineState& state);
    void compact();

    std::vector<std::shared_ptr<RoutineState>> frameWaits_;
    std::vector<std::shared_ptr<RoutineState>> endOfFrameWaits_;
    // Routines waiting on another routine; kept alive here.
    std::vector<std::shared_ptr<RoutineState>> parked_;
    // Routines being resumed right now (nested when one ends and wakes its
    // waiters), and the list a resume pass is working through: stopping must
    // find those too.
    std::vector<std::shared_ptr<RoutineState>> running_;
    std::vector<std::shared_ptr<RoutineState>>* processing_ = nullptr;
    const Clock& clock_;
};

}  // namespace arbook::engine
