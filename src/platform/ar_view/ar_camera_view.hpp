#pragma once
// What a person sees of the camera chain: the camera's frames behind the AR
// camera's view, and the AR camera placed where the real camera is.
//
// The lessons are modelled around the world's origin, where the scripted
// tracker puts a found page. So the camera chain keeps one page in view, the
// world's centre, at the origin and moves the AR camera instead: a page seen
// at pose P in the camera puts the AR camera at the inverse of P. Other pages
// in view take their pose through the camera so placed. Poses come from the
// tracker in metres and the book is modelled at 1 unit for 10 cm of paper.
// The AR camera's field of view follows the camera's intrinsics for the part
// of the frame the view shows (cameraBackgroundCrop).
//
// The camera is looked at once the AR session has started (ARController), as
// a device camera opens with it: a recorded camera's first frame is the first
// the AR view shows, whatever the menus took before. What the camera sees
// changing is written to the log ("camera: Lungs found", "camera: ShowInside
// pressed"), so a person and a session script can follow it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ar/tracker_backend.hpp"
#include "platform/camera/fwd.hpp"

namespace arbook::engine {

class Camera;
class Texture2D;

// Scene units per metre of paper.
constexpr float bookUnitsPerMetre = 10.0f;

class ArCameraView final : public TrackerBackend {
public:
    // The frame the inner backend looked at in its last poll (empty before
    // the first), and the intrinsics for a frame size.
    using FrameOf = std::function<const CameraFrame&()>;
    using IntrinsicsOf = std::function<CameraIntrinsics(int width, int height)>;

    ArCameraView(std::shared_ptr<TrackerBackend> inner, FrameOf frame, IntrinsicsOf intrinsics);
    ~ArCameraView() override;

    // Polls the inner backend, shows its frame behind the AR camera and hands
    // on its reports with the poses in the world.
    void poll(std::vector<TrackerReport>& out) override;

    // The page at the world's origin; empty while no page is in view.
    const std::string& worldCentre() const { return centre_; }
    TrackerBackend& inner() { return *inner_; }

private:
    void showFrame(const CameraFrame& frame);
    void placeCamera(Camera& camera, const CameraFrame& frame);
    void logChange(const TrackerReport& report);

    std::shared_ptr<TrackerBackend> inner_;
    FrameOf frame_;
    IntrinsicsOf intrinsics_;
    std::vector<TrackerReport> reports_;
    std::shared_ptr<Texture2D> texture_;
    std::int64_t shownIndex_ = -1;
    std::string centre_;
    std::set<std::string, std::less<>> inView_;
    std::set<std::string, std::less<>> pressed_;
    // The AR camera's pose in the world while a centre page is in view.
    Vector3 cameraPosition_{};
    Quaternion cameraRotation_ = Quaternion::identity();
};

// The camera (with an ARCamera) that shows the camera frame: the first
// active and enabled one, or nullptr.
Camera* activeArCamera();

}  // namespace arbook::engine
