/*
 * Sits between an inner tracker and its consumer and turns poses seen from the camera into poses
 * in the world. Each poll keeps a fixed order: take the inner reports, show the frame, settle the
 * centre page, derive the camera pose from it, place the camera, then rewrite the reports with
 * that pose. Centre and camera pose outlive a poll, so a page found in a poll that does not report
 * the centre is placed through the last known camera pose.
 */
#include "platform/ar_view/ar_camera_view.hpp"

#include <cmath>
#include <numbers>

#include "platform/ar/ar_camera.hpp"
#include "platform/ar/ar_controller.hpp"
#include "platform/camera/camera_frame.hpp"
#include "platform/camera/camera_settings.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/camera_background.hpp"
#include "platform/render/texture.hpp"

namespace arbook::engine {

// Both components are checked, since a disabled ARCamera can sit beside an enabled Camera.
Camera* activeArCamera() {
    for (Camera* camera : Camera::allCameras()) {
        if (!camera->isActiveAndEnabled()) continue;
        if (ARCamera* ar = camera->gameObject().getComponent<ARCamera>(); ar && ar->isActiveAndEnabled())
            return camera;
    }
    return nullptr;
}

ArCameraView::ArCameraView(std::shared_ptr<TrackerBackend> inner, FrameOf frame, IntrinsicsOf intrinsics)
    : inner_(std::move(inner)), frame_(std::move(frame)), intrinsics_(std::move(intrinsics)) {}

ArCameraView::~ArCameraView() = default;

void ArCameraView::showFrame(const CameraFrame& frame) {
    // A poll that brings the same frame again skips the copy.
    if (frame.index == shownIndex_ && texture_) return;
    if (!texture_ || texture_->width() != frame.width || texture_->height() != frame.height) {
        texture_ = std::make_shared<Texture2D>(frame.width, frame.height);
        texture_->setWrapMode(TextureWrapMode::Clamp);
    }
    // The frame's rows run top-down, the texture's bottom-up.
    std::span<std::uint8_t> out = texture_->writablePixels();
    const std::size_t width = static_cast<std::size_t>(frame.width);
    const std::size_t channels = static_cast<std::size_t>(frame.channels);
    for (int row = 0; row < frame.height; ++row) {
        const std::uint8_t* from = frame.pixels.data() + static_cast<std::size_t>(row) * width * channels;
        // Of 480 rows, row 0 lands in row 479 of the texture, at four bytes a pixel.
        std::uint8_t* to = out.data() + static_cast<std::size_t>(frame.height - 1 - row) * width * 4;
        for (std::size_t x = 0; x < width; ++x, from += channels, to += 4) {
            to[0] = from[0];
            // Unless there are three channels, the first byte fills all colours: a grey 90 becomes
            // 90, 90, 90, 255.
            to[1] = from[channels == 3 ? 1 : 0];
            to[2] = from[channels == 3 ? 2 : 0];
            to[3] = 255;
        }
    }
    texture_->apply();
    shownIndex_ = frame.index;
    CameraBackground::current().setFrame(texture_);
}

void ArCameraView::placeCamera(Camera& camera, const CameraFrame& frame) {
    const CameraIntrinsics k = intrinsics_(frame.width, frame.height);
    // Without a focal length the field of view stays as it was. With fy 480 and 480 rows seen, the
    // angle is 2 atan(240 / 480), about 53 degrees; a crop to half the height narrows it to about
    // 28.
    if (k.fy > 0) {
        const Rect crop = cameraBackgroundCrop(frame.width, frame.height, camera.aspect());
        const double seen = static_cast<double>(frame.height) * crop.height;
        camera.setFieldOfView(
            static_cast<float>(2.0 * std::atan(seen * 0.5 / k.fy) * 180.0 / std::numbers::pi));
    }
    if (!centre_.empty()) {
        camera.transform().setPosition(cameraPosition_);
        camera.transform().setRotation(cameraRotation_);
    }
}

void ArCameraView::logChange(const TrackerReport& report) {
    // The sets silence repeated reports: only an insert or erase that changes the set is logged.
    const auto change = [&](std::set<std::string, std::less<>>& set, bool in, const char* word) {
        if (in ? set.insert(report.name).second : set.erase(report.name) > 0)
            Log::info("camera: " + report.name + " " + word);
    };
    switch (report.kind) {
        case TrackerReportKind::TargetFound:
            return change(inView_, true, "found");
        case TrackerReportKind::TargetLost:
            return change(inView_, false, "lost");
        case TrackerReportKind::ButtonPressed:
            return change(pressed_, true, "pressed");
        case TrackerReportKind::ButtonReleased:
            return change(pressed_, false, "released");
    }
}

void ArCameraView::poll(std::vector<TrackerReport>& out) {
    if (!ARController::current().hasStarted()) return;
    reports_.clear();
    inner_->poll(reports_);
    for (const TrackerReport& report : reports_) logChange(report);
    const CameraFrame& frame = frame_();
    const bool showing = frame.wellFormed();
    if (showing) showFrame(frame);

    // The centre goes with its page; another page in view takes its place.
    for (const TrackerReport& report : reports_)
        if (report.kind == TrackerReportKind::TargetLost && report.name == centre_) centre_.clear();
    for (const TrackerReport& report : reports_) {
        if (report.kind != TrackerReportKind::TargetFound) continue;
        if (centre_.empty()) centre_ = report.name;
        if (report.name != centre_) continue;
        // A page unrotated at (0, 0, 0.3) metres puts the camera at (0, 0, -3) units. Later
        // reports of the centre in the same poll overwrite this, so the last one counts.
        const Quaternion inverse = Quaternion::inverse(report.rotation);
        cameraRotation_ = inverse;
        cameraPosition_ = inverse * (report.position * -bookUnitsPerMetre);
    }
    if (Camera* camera = activeArCamera(); camera && showing) placeCamera(*camera, frame);

    // Rewritten in a second pass, because a page listed before the centre needs the new camera
    // pose too. With the camera at (0, 0, -3), a page seen at (0.1, 0, 0.3) metres goes to (1, 0,
    // 0).
    for (TrackerReport& report : reports_) {
        if (report.kind == TrackerReportKind::TargetFound) {
            if (report.name == centre_) {
                report.position = Vector3{};
                report.rotation = Quaternion::identity();
            } else {
                report.position = cameraPosition_ + cameraRotation_ * (report.position * bookUnitsPerMetre);
                report.rotation = cameraRotation_ * report.rotation;
            }
        }
        out.push_back(std::move(report));
    }
}

}  // namespace arbook::engine
