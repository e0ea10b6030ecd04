#include "platform/core/routine_scheduler.hpp"

#include "platform/core/call_boundary.hpp"
#include "platform/core/component.hpp"
#include "platform/core/time.hpp"

namespace arbook::engine {

RoutineScheduler::~RoutineScheduler() {
    // The world ends every routine with its owner first; whatever is left goes
    // without waking anyone.
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].coroutine) continue;
        ++slots_[i].generation;
        links_[i].owner = nullptr;
        release(i);
    }
}

RoutineHandle RoutineScheduler::adopt(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return {};
    const std::uint32_t slot = adoptCoroutine(owner, routine.release());
    if (slot == noSlot) return {};
    return RoutineHandle(this, slot, slots_[slot].generation);
}

std::uint32_t RoutineScheduler::adoptCoroutine(Behaviour& owner, detail::RoutineCoroutine coroutine) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        links_.emplace_back();
    }
    Slot& slot = slots_[index];
    const std::uint32_t generation = slot.generation;
    slot = Slot{};
    slot.generation = generation;
    slot.coroutine = coroutine;
    Links& links = links_[index];
    links = Links{};
    links.owner = &owner;
    links.nextOfOwner = owner.firstRoutine_;
    if (owner.firstRoutine_ != noSlot) links_[owner.firstRoutine_].previousOfOwner = index;
    owner.firstRoutine_ = index;
    ++live_;
    if (coroutine.done()) {
        // Ended in its first step, maybe by failing there.
        reportFailure(index);
        end(index);
        return noSlot;
    }
    arm(index);
    return named({index, generation}) ? index : noSlot;
}

bool RoutineScheduler::reportFailure(std::uint32_t index) {
    auto& promise = slots_[index].coroutine.promise();
    if (!promise.failure) return false;
    auto failure = std::exchange(promise.failure, nullptr);
    // A routine stopped during the failing step has no owner to name.
    if (const Behaviour* owner = links_[index].owner)
        reportCallFailure(owner, promise.name, failure);
    else
        reportCallFailure("", promise.name, "", failure);
    return true;
}

void RoutineScheduler::step(std::uint32_t index) {
    Slot& slot = slots_[index];
    const std::uint32_t generation = slot.generation;
    const detail::RoutineCoroutine coroutine = slot.coroutine;
    slot.inStep = true;
    coroutine.resume();
    // The step may have started routines, so the table may have moved; this
    // slot stays put while its step is under way, even if it was stopped.
    slots_[index].inStep = false;
    settle(index, generation);
}

void RoutineScheduler::settle(std::uint32_t index, std::uint32_t generation) {
    const Slot& slot = slots_[index];
    if (slot.coroutine.promise().failure) [[unlikely]] {
        reportFailure(index);
        end(index);
    } else if (slot.generation != generation || slot.coroutine.done()) {
        end(index);
    } else {
        arm(index);
    }
}

void RoutineScheduler::arm(std::uint32_t index) {
    Slot& slot = slots_[index];
    detail::Wait& wait = slot.coroutine.promise().wait;
    const WaitKind kind = std::exchange(wait.kind, WaitKind::None);
    slot.kind = kind;
    switch (kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            slot.kind = WaitKind::NextFrame;
            waitForFrame({index, slot.generation});
            break;
        case WaitKind::Seconds:
            slot.resumeAt = clock_.time + static_cast<double>(wait.seconds);
            waitForFrame({index, slot.generation});
            break;
        case WaitKind::Operation:
            slot.operation = wait.operation;
            waitForFrame({index, slot.generation});
            break;
        case WaitKind::EndOfFrame:
            endOfFrameWaits_.push_back({index, slot.generation});
            break;
        case WaitKind::Routine: {
            const std::uint32_t generation = slot.generation;
            std::uint32_t awaited = noSlot;
            if (std::exchange(wait.childFrame, false)) {
                // An awaited routine that ended inside its first step is adopted
                // all the same, so that a failure there gets its error line.
                void* child = std::exchange(wait.child, nullptr);
                awaited = adoptCoroutine(*links_[index].owner, detail::RoutineCoroutine::from_address(child));
            } else if (wait.running.slot < slots_.size() && named(wait.running)) {
                awaited = wait.running.slot;
            }
            // Starting the awaited routine may have stopped this one.
            if (slots_[index].generation != generation) break;
            if (awaited == noSlot)
                step(index);  // nothing to wait for: carry on at once
            else
                park(index, awaited);
            break;
        }
    }
}

void RoutineScheduler::park(std::uint32_t waiter, std::uint32_t awaited) {
    Links& w = links_[waiter];
    Links& a = links_[awaited];
    w.awaited = awaited;
    w.previousWaiter = a.lastWaiter;
    w.nextWaiter = noSlot;
    if (a.lastWaiter != noSlot)
        links_[a.lastWaiter].nextWaiter = waiter;
    else
        a.firstWaiter = waiter;
    a.lastWaiter = waiter;
}

void RoutineScheduler::unpark(std::uint32_t waiter) {
    Links& w = links_[waiter];
    Links& a = links_[w.awaited];
    if (w.previousWaiter != noSlot)
        links_[w.previousWaiter].nextWaiter = w.nextWaiter;
    else
        a.firstWaiter = w.nextWaiter;
    if (w.nextWaiter != noSlot)
        links_[w.nextWaiter].previousWaiter = w.previousWaiter;
    else
        a.lastWaiter = w.previousWaiter;
    w.awaited = w.previousWaiter = w.nextWaiter = noSlot;
}

void RoutineScheduler::retire(std::uint32_t index) {
    Links& links = links_[index];
    if (!links.owner) return;
    ++slots_[index].generation;
    --live_;
    if (links.previousOfOwner != noSlot)
        links_[links.previousOfOwner].nextOfOwner = links.nextOfOwner;
    else
        links.owner->firstRoutine_ = links.nextOfOwner;
    if (links.nextOfOwner != noSlot) links_[links.nextOfOwner].previousOfOwner = links.previousOfOwner;
    links.previousOfOwner = links.nextOfOwner = noSlot;
    links.owner = nullptr;
    if (links.awaited != noSlot) unpark(index);
}

void RoutineScheduler::wakeAndRelease(std::uint32_t index) {
    // Waiters resume in the order they began to wait; one that a woken
    // routine stops leaves the list before its turn.
    while (links_[index].firstWaiter != noSlot) {
        const std::uint32_t waiter = links_[index].firstWaiter;
        unpark(waiter);
        step(waiter);
    }
    // A routine stopped from inside its own step is torn down once it suspends.
    if (slots_[index].coroutine && !inStep(index)) release(index);
}

void RoutineScheduler::release(std::uint32_t index) {
    Slot& slot = slots_[index];
    const detail::RoutineCoroutine coroutine = std::exchange(slot.coroutine, {});
    // A second move, so that a stopped owner's list can tell a slot taken
    // again from the one it stopped.
    ++slot.generation;
    freeSlots_.push_back(index);
    // A routine awaited by one that ended in the same step was never taken.
    detail::Wait& wait = coroutine.promise().wait;
    if (wait.kind == WaitKind::Routine && wait.childFrame)
        detail::discard(detail::RoutineCoroutine::from_address(std::exchange(wait.child, nullptr)));
    coroutine.destroy();
}

void RoutineScheduler::waitForFrame(Entry entry) {
    if (clock_.frameCount != waitsFrame_) {
        waitsFrame_ = clock_.frameCount;
        earlierWaits_ = frameWaits_.size();
    }
    frameWaits_.push_back(entry);
}

inline void RoutineScheduler::stepNextFrame(Entry entry) {
    const detail::RoutineCoroutine coroutine = slots_[entry.slot].coroutine;
    passStep_ = entry.slot;
    coroutine.resume();
    passStep_ = noSlot;
    // Waiting for the next frame again is the common end of a step: the slot
    // already says so. A routine that returned or failed left no such wait.
    if (coroutine.promise().wait.kind == WaitKind::NextFrame && named(entry)) [[likely]]
        frameWaits_.push_back(entry);
    else
        settle(entry.slot, entry.generation);
}

void RoutineScheduler::resumeFrameWaits() {
    const std::int64_t frame = clock_.frameCount;
    const std::size_t earlier = waitsFrame_ < frame ? frameWaits_.size() : earlierWaits_;
    framePass_.swap(frameWaits_);
    // Everything waiting from now on waits from this frame.
    waitsFrame_ = frame;
    earlierWaits_ = 0;
    std::size_t i = 0;
    for (; i < earlier; ++i) {
        const Entry entry = framePass_[i];
        const Slot& slot = slots_[entry.slot];
        if (slot.generation != entry.generation) continue;
        if (slot.kind == WaitKind::NextFrame) [[likely]] {
            stepNextFrame(entry);
            continue;
        }
        const bool ready = slot.kind == WaitKind::Seconds ? clock_.time + 1e-6 >= slot.resumeAt
                                                          : !slot.operation || slot.operation->isDone();
        if (ready)
            step(entry.slot);
        else
            frameWaits_.push_back(entry);
    }
    // Issued earlier in this frame: only a finished operation is due.
    for (; i < framePass_.size(); ++i) {
        const Entry entry = framePass_[i];
        const Slot& slot = slots_[entry.slot];
        if (slot.generation != entry.generation) continue;
        if (slot.kind == WaitKind::Operation && (!slot.operation || slot.operation->isDone()))
            step(entry.slot);
        else
            frameWaits_.push_back(entry);
    }
    framePass_.clear();
}

void RoutineScheduler::resumeEndOfFrameWaits() {
    endOfFramePass_.swap(endOfFrameWaits_);
    for (std::size_t i = 0; i < endOfFramePass_.size(); ++i)
        if (named(endOfFramePass_[i])) step(endOfFramePass_[i].slot);
    endOfFramePass_.clear();
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    if (isRunning(handle)) end(handle.slot());
}

void RoutineScheduler::stopAll(const Behaviour& owner) {
    const std::uint32_t first = owner.firstRoutine_;
    if (first == noSlot) return;
    if (links_[first].nextOfOwner == noSlot) {
        end(first);
        return;
    }
    // Mark them all first, so that waking the waiters of one cannot resume
    // another, then wake and tear down in the order they were started. A slot
    // freed and taken again meanwhile has moved on and is left alone.
    std::vector<Entry> doomed;
    for (std::uint32_t i = first; i != noSlot; i = links_[i].nextOfOwner) doomed.push_back({i, 0});
    for (Entry& entry : doomed) {
        retire(entry.slot);
        entry.generation = slots_[entry.slot].generation;
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        if (named(*it)) wakeAndRelease(it->slot);
}

}  // namespace arbook::engine
