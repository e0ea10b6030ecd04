#pragma once
// Drawn pages and synthetic frames of them for the tracker's tests: small
// pages (600 px across) so that learning them is quick.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/tracker_cv/page_art.hpp"
#include "platform/tracker_cv/page_tracker.hpp"
#include "platform/tracker_cv/synthetic_camera.hpp"

namespace arbook::engine::test {

inline PageImage drawnPage(const std::string& name, const std::string& figure,
                           std::vector<PageArt::Button> buttons = {}, std::string title = {}) {
    PageArt art;
    art.name = title.empty() ? name : title;  // the scattered marks follow the title and figure
    art.title = title.empty() ? name : title;
    art.figure = figure;
    art.text = {"A page to test the tracker with: " + art.title +
                " and the rest of its text, the same on copies."};
    art.footer = "tests";
    art.buttons = buttons;
    PageImage page = pageImageOf(name, drawPage(art, 600));
    for (const auto& b : buttons) page.buttons.push_back({b.name, b.rect});
    return page;
}

inline const CameraIntrinsics& testCamera() {
    static const CameraIntrinsics k = CameraIntrinsics::fromFieldOfView(640, 480);
    return k;
}

// The page facing the camera at `distance` metres, turned by `tilt` degrees.
inline PageCorners pageAt(const PageImage& page, double distance, double tilt = 0, double x = 0) {
    return cornersForPose(page.widthMetres, page.widthMetres * page.height / page.width, x, 0, distance, tilt,
                          0, 0, testCamera());
}

inline double worstCornerError(const PageCorners& a, const PageCorners& b) {
    double worst = 0;
    for (std::size_t i = 0; i < 4; ++i)
        worst = std::max(worst, static_cast<double>(std::hypot(a[i].x - b[i].x, a[i].y - b[i].y)));
    return worst;
}

}  // namespace arbook::engine::test
