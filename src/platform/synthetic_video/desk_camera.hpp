#pragma once
// The book's pages lying on a desk, seen through a virtual camera, for a
// desk without a webcam (`--camera sim`). The pages lie in rows of eight,
// far enough apart that the camera sees one at a time from a reading
// distance; the camera looks at a point of the desk from a distance, tilted
// towards the far edge. Its frames go to the real page tracker.
//
// What moves it (DeskCameraControls, from the keys and the mouse):
//   N / P            the next / previous page: the camera is lifted off the
//                    page, for a few frames that show no page, and put over
//                    the next one, so the page in view is lost before the
//                    next is found, as when a learner turns to another page
//   arrow keys       across the desk
//   Z / X            closer / farther
//   T / G            tilt more / less
//   F (held)         a finger covers the virtual button of the page looked at
//   right mouse drag across the desk
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/camera/camera_frame.hpp"
#include "platform/camera/camera_settings.hpp"
#include "platform/synthetic_video/desk_surface.hpp"
#include "platform/tracker_cv/synthetic_camera.hpp"

namespace arbook::engine {

struct DeskCameraControls {
    int nextPage = 0;             // +1 next, -1 previous
    double moveX = 0, moveY = 0;  // metres across (right) and along (away) the desk
    double closer = 0;            // metres nearer the desk
    double tilt = 0;              // degrees more tilted
    bool finger = false;          // a finger over the button
};

class DeskCamera {
public:
    // `pages` must outlive the desk; frames are width x height pixels.
    DeskCamera(const std::vector<PageImage>& pages, int width = 480, int height = 640);

    // Frames in colour from now on: each page from its RGB picture (one per
    // page, page width x height; an empty one leaves that page grey).
    void setColours(std::vector<std::vector<std::uint8_t>> pagesRgb);

    void control(const DeskCameraControls& controls);
    // The view from where the camera is now. It points into the desk camera
    // (the desk under the pages), so it holds until the next shot().
    SyntheticShot shot() const;
    CameraFrame frame() const { return painter_.paint(shot()); }

    // Where page `index`'s corners fall in the frame (some may be outside).
    PageCorners cornersOf(std::size_t index) const;
    std::size_t pageLookedAt() const { return page_; }
    const std::string& pageNameLookedAt() const;
    double distance() const { return distance_; }
    double tiltDegrees() const { return tilt_; }
    CameraIntrinsics intrinsics() const { return intrinsics_; }

private:
    struct Point {
        double x, y;
    };
    Point centreOf(std::size_t index) const;
    bool inFront(std::size_t index) const;
    DeskView view() const;

    const std::vector<PageImage>& pages_;
    int width_, height_;
    CameraIntrinsics intrinsics_;
    std::size_t page_ = 0;
    // The point of the desk looked at, metres (x right, y away).
    double lookX_ = 0, lookY_ = 0;
    double distance_ = 0.32;
    double tilt_ = 18;
    int fingerFrames_ = 0;
    int liftedFrames_ = 0;
    bool colour_ = false;
    std::vector<std::vector<std::uint8_t>> colours_;
    DeskSurface surface_;
    // The desk as last seen, and from where: a camera held still sees the
    // same desk, which is not drawn again.
    mutable PageImage deskSeen_;
    mutable std::vector<std::uint8_t> deskSeenRgb_;
    mutable std::optional<DeskView> deskSeenFrom_;
    mutable ShotPainter painter_;
};

// Frames the camera shows no page while it goes to another one: more than
// the tracker's default frames before a page is lost.
inline constexpr int deskLiftFrames = 5;

}  // namespace arbook::engine
