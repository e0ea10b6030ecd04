#pragma once
// The pose of a flat page from where its corners are in the frame and the
// camera's intrinsics, in the engine's camera space: x right, y up, z
// forward (left-handed), the camera at the origin. The page's own axes are
// those of an image target: x to the page's right, y out of the page
// towards the viewer, z towards the page's top edge, the origin at the
// page's centre.
#include "platform/camera/camera_settings.hpp"
#include "platform/tracker_cv/page_tracker.hpp"

namespace arbook::engine {

struct PagePose {
    bool ok = false;
    Vector3 position{};
    Quaternion rotation = Quaternion::identity();
    // Between the page's normal and the line of sight to its centre, degrees.
    double tiltDegrees = 0;
};

PagePose poseFromCorners(const PageCorners& corners, float widthMetres, float heightMetres,
                         const CameraIntrinsics& intrinsics);

}  // namespace arbook::engine
