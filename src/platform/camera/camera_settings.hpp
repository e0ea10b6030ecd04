#pragma once
// The camera's intrinsics and the tracker's tunables, from a JSON settings
// file (`--camera-settings FILE`):
//
//   {"intrinsics": {"width": 640, "height": 480, "fx": 554.3, "fy": 554.3, "cx": 320, "cy": 240},
//    "tracking": {"foundFrames": 2, "lostFrames": 3, "buttonSensitivity": 0.6, "smoothing": 1.0}}
//
// Every key is optional. Intrinsics measured at one size are scaled to the
// frames' size; without them the camera is taken to see 60 degrees across.
#include <optional>
#include <string>
#include <string_view>

namespace arbook::engine {

struct CameraIntrinsics {
    double fx = 0, fy = 0, cx = 0, cy = 0;
    // The frame size these hold for.
    int width = 0, height = 0;

    // A pinhole camera that sees `horizontalFovDegrees` across the frame,
    // square pixels, the principal point in the middle.
    static CameraIntrinsics fromFieldOfView(int width, int height, double horizontalFovDegrees = 60.0);
    // The same camera at another frame size.
    CameraIntrinsics scaledTo(int newWidth, int newHeight) const;
};

struct TrackingSettings {
    // Frames in a row a page must be verified in before it is reported found.
    int foundFrames = 2;
    // Frames in a row without the page before it is reported lost.
    int lostFrames = 3;
    // The share of a virtual button's printed area that must be hidden for a
    // press; it is released when less than half of that share stays hidden.
    double buttonSensitivity = 0.6;
    // Frames in a row a button must look covered (or uncovered) to change.
    int buttonFrames = 2;
    // 0 turns the pose smoothing off; larger values smooth more at rest.
    double smoothing = 1.0;
};

struct CameraSettings {
    std::optional<CameraIntrinsics> intrinsics;
    TrackingSettings tracking;

    // The intrinsics for frames of this size: the measured ones scaled, or
    // the 60-degree default.
    CameraIntrinsics intrinsicsFor(int width, int height) const;
};

// nullopt with `error` naming the key for a text that is not a settings file.
std::optional<CameraSettings> parseCameraSettings(std::string_view text, std::string& error);

}  // namespace arbook::engine
