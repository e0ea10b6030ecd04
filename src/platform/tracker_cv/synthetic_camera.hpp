#pragma once
// Camera frames made up from page pictures, for measuring the tracker and
// for its tests: pages laid on a textured desk in perspective, the camera's
// blur, noise and uneven light, patches covering the page, and a finger.
// Every frame comes with the truth: where each page's corners are.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/camera/camera_frame.hpp"
#include "platform/camera/camera_settings.hpp"
#include "platform/tracker_cv/page_tracker.hpp"

namespace arbook::engine {

struct SyntheticFinger {
    PagePoint tip;   // frame pixels
    PagePoint root;  // where the finger comes from, usually outside the frame
    float thickness = 30;
};

struct SyntheticShot {
    int width = 640, height = 480;
    struct Placed {
        const PageImage* page = nullptr;
        PageCorners corners{};
        // The page in colour (RGB rows of page->width x page->height), for
        // a shot in colour; the grey page is used where this is null.
        const std::uint8_t* rgb = nullptr;
    };
    std::vector<Placed> pages;
    // Quadrilaterals (frame pixels) painted over everything with a plain colour.
    std::vector<PageCorners> covers;
    std::optional<SyntheticFinger> finger;
    double blurSigma = 0;    // Gaussian blur, frame pixels
    double noiseSigma = 2;   // grey levels
    double gain = 1.0;       // overall light
    double gradient = 0;     // light falling off across the frame, 0..1
    std::uint32_t seed = 1;  // the desk's texture and the noise
    // A desk with print-like clutter (letters, boxes) instead of plain wood.
    bool busyDesk = false;
    // RGB frames (wood-brown desk, skin-toned finger) instead of grey ones.
    bool colour = false;
    // What lies under the pages, drawn already at the frame's size (grey,
    // and RGB rows for a shot in colour), instead of the desk made from
    // `seed`; a picture of another size is not used.
    const PageImage* background = nullptr;
    const std::uint8_t* backgroundRgb = nullptr;
};

// Draws shots one after another and keeps what it needs between them (the
// frame-sized buffers, each page shrunk to its size in the last shot), so a
// camera that draws a shot every frame allocates next to nothing once
// started. A page is taken to be the same picture while it is at the same
// address: keep one painter for shots of pages that stay put (a desk
// camera's), and a new one when the pictures change.
class ShotPainter {
public:
    ShotPainter();
    ~ShotPainter();
    ShotPainter(const ShotPainter&) = delete;
    ShotPainter& operator=(const ShotPainter&) = delete;

    CameraFrame paint(const SyntheticShot& shot);

private:
    struct Buffers;
    std::unique_ptr<Buffers> buffers_;
};

// One shot with a painter of its own.
CameraFrame renderShot(const SyntheticShot& shot);

// Where a page's corners fall for a camera of `intrinsics` that looks at the
// page's centre placed at (x, y, distance) metres (x right, y down), the page
// turned by `tiltDegrees` about its horizontal axis (its top edge away), then
// by `turnDegrees` about its vertical axis, then rolled by `rollDegrees` in
// its plane.
PageCorners cornersForPose(float widthMetres, float heightMetres, double x, double y, double distance,
                           double tiltDegrees, double turnDegrees, double rollDegrees,
                           const CameraIntrinsics& intrinsics);

// The same page in page coordinates mapped through corners: a point of the
// page (fractions across and down) in the frame.
PagePoint pointOnPage(const PageCorners& corners, double across, double down);

}  // namespace arbook::engine
