#pragma once
// What an image tracker hands the engine: reports of pages coming into and
// going out of view, and of virtual buttons printed on them being covered
// and uncovered. The object tracker (object_tracker.hpp) polls its backend
// once a frame and turns the reports into target and button state.
//
// A backend reports what it sees; it need not remember what it said before.
// A camera backend may report a page found in every frame it sees it (with
// the frame's pose): the tracker calls the behaviours on changes only.
#include <string>
#include <vector>

#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector3.hpp"

namespace arbook::engine {

enum class TrackerReportKind { TargetFound, TargetLost, ButtonPressed, ButtonReleased };

struct TrackerReport {
    TrackerReportKind kind = TrackerReportKind::TargetFound;
    // The page's target name, or the virtual button's name.
    std::string name;
    // Found reports: the pose of the page in camera (world) space.
    Vector3 position{};
    Quaternion rotation = Quaternion::identity();
};

class TrackerBackend {
public:
    virtual ~TrackerBackend() = default;
    // Appends everything seen since the previous poll, oldest first.
    virtual void poll(std::vector<TrackerReport>& out) = 0;
};

}  // namespace arbook::engine
