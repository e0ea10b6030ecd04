#pragma once
// Keeps the live routines and resumes them at their frame steps.
//
// Each routine lives in a slot of one table; handles name it by slot and
// generation, so nothing on the resume path counts references. Ending a
// routine moves its slot to the next generation, which is all a wait list or
// a handle needs to see that it is gone. A slot is on its owner's list (the
// behaviour holds the head), so stopping or destroying an owner costs its
// own routines only. The frame and end-of-frame waits are lists of slot names,
// each swapped with a spare every pass, so no pass allocates once they grew.
// The frame list is in the order the waits were issued, and the scheduler
// remembers where this frame's waits begin: whatever comes before is from an
// earlier frame, so a next-frame wait there is due without looking at when it
// was issued, and the pass resumes it inline.
#include <cstdint>
#include <vector>

#include "platform/core/fwd.hpp"
#include "platform/core/routine.hpp"

namespace arbook::engine {

class RoutineScheduler {
public:
    static constexpr std::uint32_t noSlot = detail::noRoutineSlot;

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
    // Ends every routine of the owner at once: none of them resumes, not even
    // one that was waiting on another of them.
    void stopAll(const Behaviour& owner);
    std::size_t liveCount() const { return live_; }

    bool isRunning(const RoutineHandle& handle) const {
        return handle.slot() < slots_.size() && slots_[handle.slot()].generation == handle.generation();
    }
    bool isInStep(const RoutineHandle& handle) const { return isRunning(handle) && inStep(handle.slot()); }

private:
    // What a resume pass reads.
    struct Slot {
        detail::RoutineCoroutine coroutine;
        union {
            double resumeAt = 0.0;
            AsyncOperation* operation;
        };
        std::uint32_t generation = 0;
        WaitKind kind = WaitKind::None;
        bool inStep = false;
    };
    // Who owns it and who waits for whom.
    struct Links {
        // Null once the routine has ended.
        Behaviour* owner = nullptr;
        std::uint32_t previousOfOwner = noSlot;
        std::uint32_t nextOfOwner = noSlot;
        // The routine this one waits for, and its neighbours on that
        // routine's list of waiters.
        std::uint32_t awaited = noSlot;
        std::uint32_t previousWaiter = noSlot;
        std::uint32_t nextWaiter = noSlot;
        // The routines waiting for this one, in the order they began to wait.
        std::uint32_t firstWaiter = noSlot;
        std::uint32_t lastWaiter = noSlot;
    };
    using Entry = detail::RoutineSlotName;

    // Returns the slot of a routine still running after its first step, or
    // noSlot when it already ended.
    std::uint32_t adoptCoroutine(Behaviour& owner, detail::RoutineCoroutine coroutine);
    // Runs one step of the routine, then reports a failure, ends the routine
    // or arms its next wait.
    void step(std::uint32_t slot);
    void settle(std::uint32_t slot, std::uint32_t generation);
    void arm(std::uint32_t slot);
    void park(std::uint32_t waiter, std::uint32_t awaited);
    void unpark(std::uint32_t waiter);
    // Ending is two halves so that an owner's routines can all be marked
    // before any waiter is woken.
    void retire(std::uint32_t slot);
    void wakeAndRelease(std::uint32_t slot);
    void end(std::uint32_t slot) {
        retire(slot);
        wakeAndRelease(slot);
    }
    void release(std::uint32_t slot);
    // Writes the error line of a step that failed; false when none did.
    bool reportFailure(std::uint32_t slot);
    bool named(const Entry& entry) const { return slots_[entry.slot].generation == entry.generation; }
    bool inStep(std::uint32_t slot) const { return slots_[slot].inStep || slot == passStep_; }
    void waitForFrame(Entry entry);
    // The step of a routine whose next-frame wait is due, run by the frame
    // pass itself.
    void stepNextFrame(Entry entry);

    std::vector<Slot> slots_;
    std::vector<Links> links_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Entry> frameWaits_;
    std::vector<Entry> endOfFrameWaits_;
    std::vector<Entry> framePass_;
    std::vector<Entry> endOfFramePass_;
    // The frame of the latest wait in frameWaits_, and how many of them were
    // issued in frames before it.
    std::int64_t waitsFrame_ = INT64_MIN;
    std::size_t earlierWaits_ = 0;
    // The routine the frame pass is stepping inline; it marks no slot.
    std::uint32_t passStep_ = noSlot;
    std::size_t live_ = 0;
    const Clock& clock_;
};

}  // namespace arbook::engine
