#pragma once
// The desk under the pages, as the desk camera sees it: wood whose grain
// belongs to the desk, so it slides, turns and shrinks across the frame as
// the camera moves, the way a real desk does under a phone. Far away the
// grain fades into its average tone, and beyond the desk's far edge (or
// above the horizon, when the camera is tilted far) the camera sees a
// plain wall.
#include <cstdint>
#include <vector>

#include "platform/camera/camera_settings.hpp"
#include "platform/tracker_cv/page_tracker.hpp"

namespace arbook::engine {

// A pinhole camera over the desk (the plane z = 0, metres, x right, y away,
// z up): where it is and its image axes as unit vectors in desk space.
struct DeskView {
    double position[3];
    double right[3], down[3], forward[3];
    CameraIntrinsics intrinsics;
    int width = 0, height = 0;
};

class DeskSurface {
public:
    DeskSurface();

    // The desk seen from `view`, as a picture of the frame's size: grey
    // always, `rgb` filled as well when `colour`.
    void draw(const DeskView& view, bool colour, PageImage& grey, std::vector<std::uint8_t>& rgb) const;

private:
    std::vector<std::uint8_t> fine_, coarse_;
    // Kept from one view to the next: where each pixel looks on the grain,
    // at both levels, how far it blends to the coarse one and to the wall.
    mutable std::vector<float> maps_;
    mutable std::vector<std::uint8_t> near_, distant_;
};

}  // namespace arbook::engine
