/*
 * Queues reports in call order and moves the whole queue to the caller on the next poll.
 */
#include "platform/ar/scripted_tracker.hpp"

#include <iterator>

namespace arbook::engine {

void ScriptedTracker::found(std::string name, Vector3 position, Quaternion rotation) {
    pending_.push_back({TrackerReportKind::TargetFound, std::move(name), position, rotation});
}

void ScriptedTracker::lost(std::string name) {
    // The pose keeps its defaults, as only found reports carry one.
    pending_.push_back({TrackerReportKind::TargetLost, std::move(name)});
}

void ScriptedTracker::press(std::string button) {
    pending_.push_back({TrackerReportKind::ButtonPressed, std::move(button)});
}

void ScriptedTracker::release(std::string button) {
    pending_.push_back({TrackerReportKind::ButtonReleased, std::move(button)});
}

void ScriptedTracker::poll(std::vector<TrackerReport>& out) {
    out.insert(out.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    // Moving the elements out leaves them in the queue, so it must be emptied or they would be
    // delivered again.
    pending_.clear();
}

}  // namespace arbook::engine
