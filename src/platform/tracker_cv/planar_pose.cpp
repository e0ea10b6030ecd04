/*
 * Works out where a flat page lies before the camera from its four corners, then turns OpenCV's
 * answer into the engine's axes. `ok` stays false on each early return, so callers must check it
 * before using the pose.
 */
#include "platform/tracker_cv/planar_pose.hpp"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>

namespace arbook::engine {

PagePose poseFromCorners(const PageCorners& corners, float widthMetres, float heightMetres,
                         const CameraIntrinsics& k) {
    PagePose pose;
    if (widthMetres <= 0 || heightMetres <= 0 || k.fx <= 0 || k.fy <= 0) return pose;
    // The page in OpenCV's object convention: x right, y down the page, z into it.
    const float w = widthMetres * 0.5f, h = heightMetres * 0.5f;
    // Points are paired by index, so this order must match PageCorners. The IPPE method needs a
    // flat object, hence z = 0.
    const std::vector<cv::Point3f> object = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    std::vector<cv::Point2f> image;
    for (const auto& c : corners) image.emplace_back(c.x, c.y);
    const cv::Matx33d camera(k.fx, 0, k.cx, 0, k.fy, k.cy, 0, 0, 1);
    cv::Mat rvec, tvec;
    bool solved = false;
    try {
        solved = cv::solvePnP(object, image, camera, cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE);
    } catch (const cv::Exception&) {
        solved = false;
    }
    if (!solved) return pose;
    cv::Matx33d r;
    cv::Rodrigues(rvec, r);
    const cv::Vec3d t(tvec.at<double>(0), tvec.at<double>(1), tvec.at<double>(2));
    // OpenCV's camera (y down, right-handed) to the engine's (y up, left-handed):
    // flip y. The target's axes in OpenCV's object frame: x = x, y = -z, z = -y.
    const cv::Matx33d flip(1, 0, 0, 0, -1, 0, 0, 0, 1);
    const cv::Matx33d targetToObject(1, 0, 0, 0, 0, -1, 0, -1, 0);
    // Both changes of axes are mirrorings (determinant -1), so together they leave a proper
    // rotation, which a quaternion can hold.
    const cv::Matx33d rotation = flip * r * targetToObject;
    const cv::Vec3d position = flip * t;
    // The columns are the page's axes seen from the camera: the second is its normal, the third
    // points to its top edge.
    const Vector3 up(static_cast<float>(rotation(0, 1)), static_cast<float>(rotation(1, 1)),
                     static_cast<float>(rotation(2, 1)));
    const Vector3 forward(static_cast<float>(rotation(0, 2)), static_cast<float>(rotation(1, 2)),
                          static_cast<float>(rotation(2, 2)));
    pose.position = Vector3(static_cast<float>(position[0]), static_cast<float>(position[1]),
                            static_cast<float>(position[2]));
    pose.rotation = Quaternion::lookRotation(forward, up);
    const double distance = cv::norm(position);
    if (distance > 0) {
        // The position points away from the camera, hence the minus: normal (0, 0, -1) at (0, 0,
        // 0.5) gives 1, a tilt of 0 degrees. The clamp keeps rounding from pushing acos out of its
        // range.
        const double facing = -(up.x * position[0] + up.y * position[1] + up.z * position[2]) / distance;
        pose.tiltDegrees = std::acos(std::clamp(facing, -1.0, 1.0)) * 180.0 / CV_PI;
    }
    pose.ok = std::isfinite(pose.position.x) && std::isfinite(pose.position.y) &&
              std::isfinite(pose.position.z) && pose.position.z > 0;
    return pose;
}

}  // namespace arbook::engine
