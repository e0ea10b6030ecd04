#pragma once
// The headless tracker backend: session scripts and tests say what the
// camera sees between two frames, and the next poll hands all of it over in
// the order it was said.
#include <string>
#include <vector>

#include "platform/ar/tracker_backend.hpp"

namespace arbook::engine {

class ScriptedTracker final : public TrackerBackend {
public:
    void found(std::string name, Vector3 position = {}, Quaternion rotation = Quaternion::identity());
    void lost(std::string name);
    void press(std::string button);
    void release(std::string button);

    // True when reports wait for the next poll.
    bool hasPending() const { return !pending_.empty(); }

    void poll(std::vector<TrackerReport>& out) override;

private:
    std::vector<TrackerReport> pending_;
};

}  // namespace arbook::engine
