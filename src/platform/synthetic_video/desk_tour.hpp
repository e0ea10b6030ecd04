#pragma once
// A scripted tour of the simulated desk, for `arbook track --camera sim`,
// where no keys move the camera: the camera comes down on each page in turn
// from afar, moves closer, tilts towards the page's top and back, puts a
// finger on the page's first virtual button (pages that have one) and takes
// it away, then slides off the page to the side and is lifted towards the
// next. The tour ends after the last page, like a recorded video.
#include <optional>
#include <string>
#include <vector>

#include "platform/camera/frame_source.hpp"
#include "platform/synthetic_video/desk_camera.hpp"

namespace arbook::engine {

// What the tour does over one page, frame by frame.
struct DeskTourStep {
    std::size_t page = 0;
    DeskCameraControls controls;
    bool fingerOnButton = false;  // the finger is over the button this frame
};

// The whole tour over `pages`, frame by frame.
std::vector<DeskTourStep> deskTourSteps(const std::vector<PageImage>& pages);

class DeskTourSource final : public FrameSource {
public:
    explicit DeskTourSource(std::vector<PageImage> pages,
                            std::vector<std::vector<std::uint8_t>> pagesRgb = {});

    std::optional<CameraFrame> latest() override;
    bool ended() const override { return next_ >= steps_.size(); }
    std::string name() const override { return "sim"; }

    std::size_t frameCount() const { return steps_.size(); }
    const DeskCamera& desk() const { return desk_; }

private:
    std::vector<PageImage> pages_;
    DeskCamera desk_;
    std::vector<DeskTourStep> steps_;
    std::size_t next_ = 0;
};

}  // namespace arbook::engine
