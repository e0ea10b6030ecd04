#include "platform/synthetic_video/desk_tour.hpp"

namespace arbook::engine {

namespace {

// Frames of each part of a page's visit, at 30 a second.
constexpr int approachFrames = 24, tiltFrames = 16, fingerReach = 3, fingerHold = 18, slideFrames = 14;
constexpr double farther = 0.2;    // metres above reading distance where a visit starts
constexpr double tiltMore = 28;    // degrees the camera tilts away and back
constexpr double slideAway = 0.2;  // metres to the side when the camera leaves

}  // namespace

std::vector<DeskTourStep> deskTourSteps(const std::vector<PageImage>& pages) {
    std::vector<DeskTourStep> steps;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        auto add = [&](DeskCameraControls c, bool onButton = false) { steps.push_back({page, c, onButton}); };
        // Lifted over the page (the first one too, so every visit starts
        // alike), the camera rises to start from afar.
        DeskCameraControls lift;
        lift.nextPage = 1;  // resolved against where the camera is, below
        lift.closer = -farther;
        add(lift);
        for (int i = 1; i < deskLiftFrames; ++i) add({});
        DeskCameraControls closer;
        closer.closer = farther / approachFrames;
        for (int i = 0; i < approachFrames; ++i) add(closer);
        DeskCameraControls tilt;
        tilt.tilt = tiltMore / tiltFrames;
        for (int i = 0; i < tiltFrames; ++i) add(tilt);
        tilt.tilt = -tilt.tilt;
        for (int i = 0; i < tiltFrames; ++i) add(tilt);
        if (!pages[page].buttons.empty()) {
            DeskCameraControls finger;
            finger.finger = true;
            for (int i = 0; i < fingerReach + fingerHold; ++i) add(finger, i >= fingerReach - 1);
            for (int i = 0; i < fingerReach + 3; ++i) add({});
        }
        DeskCameraControls slide;
        slide.moveX = slideAway / slideFrames;
        for (int i = 0; i < slideFrames; ++i) add(slide);
    }
    return steps;
}

DeskTourSource::DeskTourSource(std::vector<PageImage> pages, std::vector<std::vector<std::uint8_t>> pagesRgb)
    : pages_(std::move(pages)), desk_(pages_), steps_(deskTourSteps(pages_)) {
    if (!pagesRgb.empty()) desk_.setColours(std::move(pagesRgb));
}

std::optional<CameraFrame> DeskTourSource::latest() {
    if (ended()) return std::nullopt;
    DeskTourStep step = steps_[next_];
    if (step.controls.nextPage != 0) {
        // Sliding off a page may have brought the camera over another: go
        // to the tour's page from wherever it is.
        step.controls.nextPage = static_cast<int>(step.page) - static_cast<int>(desk_.pageLookedAt());
        if (step.controls.nextPage == 0) step.controls.nextPage = static_cast<int>(pages_.size());
    }
    desk_.control(step.controls);
    CameraFrame frame = desk_.frame();
    frame.index = static_cast<std::int64_t>(next_++);
    return frame;
}

}  // namespace arbook::engine
