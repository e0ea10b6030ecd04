#include "platform/synthetic_video/page_film.hpp"

#include <algorithm>
#include <cmath>

#include "platform/synthetic_video/finger_over_button.hpp"

namespace arbook::engine {

namespace {

double smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double mix(double a, double b, double t) { return a + (b - a) * t; }

bool anyCornerInside(const PageCorners& corners, int width, int height) {
    // A page whose corners are all out may still cross the frame; its centre
    // or an edge's middle then is in.
    for (double u : {0.0, 0.5, 1.0})
        for (double v : {0.0, 0.5, 1.0}) {
            const PagePoint p = pointOnPage(corners, u, v);
            if (p.x >= 0 && p.y >= 0 && p.x < width && p.y < height) return true;
        }
    return false;
}

}  // namespace

PageFilm::PageFilm(const PageImage& page, PageFilmOptions options)
    : page_(page),
      options_(options),
      intrinsics_(CameraIntrinsics::fromFieldOfView(options.width, options.height)) {}

PageFilmFrame PageFilm::frame(int index) const {
    const Moments& m = moments_;
    PageFilmFrame out;
    SyntheticShot& shot = out.shot;
    shot.width = options_.width;
    shot.height = options_.height;
    shot.seed = options_.seed;
    shot.noiseSigma = 2.5;
    shot.blurSigma = 0.7;
    // The light drifts slowly, brighter towards one side of the desk.
    shot.gain = 0.9 + 0.08 * std::sin(index * 0.07);
    shot.gradient = 0.22;
    shot.colour = options_.colour != nullptr;
    if (index < m.pageEnters || index >= m.end) return out;

    const double w = page_.widthMetres;
    const double h = page_.width > 0 ? w * page_.height / page_.width : w * 1.414;
    // Far and tilted as the page comes into view, close and nearly facing
    // the camera once the hand reaches for the button.
    const double approach =
        smooth(static_cast<double>(index - m.pageEnters) / (m.fingerComes - m.pageEnters));
    const double t = index * 0.21;
    const double distance = mix(0.42, 0.33, approach);
    const double tilt = mix(30.0, 14.0, approach) + 2.0 * std::sin(t);
    const double turn = 5.0 * std::sin(t * 0.6);
    const double roll = 4.0 * std::sin(t * 0.4);
    double x = 0.004 * std::sin(t * 0.9);
    const double y = 0.01;
    // Sliding out to the left: by the end the page is a frame's width away.
    if (index >= m.pageSlides) {
        const double slide = smooth(static_cast<double>(index - m.pageSlides) / 14.0);
        x -= slide * (distance * options_.width / intrinsics_.fx + w);
        shot.blurSigma = 1.4;  // it moves fast
    }
    const PageCorners corners = cornersForPose(static_cast<float>(w), static_cast<float>(h), x, y, distance,
                                               tilt, turn, roll, intrinsics_);
    out.pageInView = anyCornerInside(corners, options_.width, options_.height);
    if (out.pageInView) shot.pages.push_back({&page_, corners, options_.colour});

    if (index >= m.fingerComes && index < m.fingerGoes + 3) {
        const double reach =
            index < m.fingerGoes ? (index - m.fingerComes + 1) / 3.0 : 1.0 - (index - m.fingerGoes + 1) / 3.0;
        if (!page_.buttons.empty()) {
            shot.finger = fingerOverButton(corners, page_.buttons.front().rect, reach);
            out.buttonCovered = reach >= 1.0;
        } else {
            shot.finger = fingerAt(corners, Rect(0.4, 0.8, 0.2, 0.1), 0.5, 0.85, reach);
        }
    }
    return out;
}

}  // namespace arbook::engine
