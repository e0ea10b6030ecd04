#pragma once
// `--camera sim`: the desk camera (desk_camera.hpp) as a camera source. Each
// frame the book takes it reads the keys and the mouse of that frame, moves
// the virtual camera and draws what it sees, so a person without a webcam
// can try every page, and a session script can drive it with `key` and
// `button` commands.
#include <optional>
#include <string>
#include <vector>

#include "platform/camera/frame_source.hpp"
#include "platform/synthetic_video/desk_camera.hpp"

namespace arbook::engine {

class DeskCameraSource final : public FrameSource {
public:
    explicit DeskCameraSource(std::vector<PageImage> pages);
    // In colour: one RGB picture per page (see DeskCamera::setColours).
    DeskCameraSource(std::vector<PageImage> pages, std::vector<std::vector<std::uint8_t>> pagesRgb);

    std::optional<CameraFrame> latest() override;
    bool ended() const override { return false; }
    std::string name() const override { return "sim"; }

    const DeskCamera& desk() const { return desk_; }

private:
    std::vector<PageImage> pages_;
    DeskCamera desk_;
    std::int64_t index_ = 0;
};

// The controls the current input gives over a frame of `seconds`.
DeskCameraControls deskControlsFromInput(double seconds, double distance, double focalPixels);

}  // namespace arbook::engine
