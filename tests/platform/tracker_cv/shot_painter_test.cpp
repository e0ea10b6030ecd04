// The synthetic camera's painter: a page covers exactly its quadrilateral
// (drawn only around it, anti-aliased at its edges), and a painter that keeps
// its buffers and shrunk pages from shot to shot draws each shot as a fresh
// one would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/tracker_cv/synthetic_camera.hpp"
#include "platform/tracker_cv/tracker_fixture.hpp"

namespace arbook::engine {
namespace {

using test::drawnPage;
using test::pageAt;

// Signed distance of a pixel's centre to a convex quadrilateral's edges, in
// pixels: positive inside (corners in either winding).
double insideBy(const PageCorners& q, double x, double y) {
    double cross = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const PagePoint& a = q[i];
        const PagePoint& b = q[(i + 1) % 4];
        cross += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    const double winding = cross > 0 ? 1 : -1;
    double nearest = 1e9;
    for (std::size_t i = 0; i < 4; ++i) {
        const PagePoint& a = q[i];
        const PagePoint& b = q[(i + 1) % 4];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double d = winding * (ex * (y - a.y) - ey * (x - a.x)) / std::hypot(ex, ey);
        nearest = std::min(nearest, d);
    }
    return nearest;
}

TEST(ShotPainterTest, APageCoversItsQuadrilateralAndNothingElse) {
    PageImage white;
    white.name = "white";
    white.width = 200;
    white.height = 280;
    white.grey.assign(200 * 280, 255);
    PageImage black;
    black.width = 160;
    black.height = 120;
    black.grey.assign(160 * 120, 0);
    struct Case {
        const char* what;
        PageCorners corners;
    };
    const Case cases[] = {
        {"square on", {{{40, 20}, {110, 20}, {110, 100}, {40, 100}}}},
        {"in perspective", {{{60, 10}, {100, 12}, {150, 110}, {5, 105}}}},
        {"turned", {{{80, 5}, {150, 60}, {85, 115}, {15, 55}}}},
        {"partly out of the frame", {{{-60, -30}, {70, 10}, {60, 90}, {-40, 140}}}},
        {"out of the frame", {{{170, 10}, {260, 10}, {260, 90}, {170, 90}}}},
    };
    for (const Case& c : cases) {
        SyntheticShot shot;
        shot.width = 160;
        shot.height = 120;
        shot.noiseSigma = 0;
        shot.background = &black;
        shot.pages.push_back({&white, c.corners});
        const CameraFrame frame = renderShot(shot);
        int inside = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const double by = insideBy(c.corners, x + 0.5, y + 0.5);
                const int v = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
                if (by > 1.0) {
                    ++inside;
                    ASSERT_EQ(v, 255) << c.what << " at " << x << ", " << y;
                } else if (by < -1.0) {
                    ASSERT_EQ(v, 0) << c.what << " at " << x << ", " << y;
                }
            }
        EXPECT_EQ(inside > 0, std::string(c.what) != "out of the frame") << c.what;
    }
}

TEST(ShotPainterTest, AKeptPainterDrawsEachShotAsAFreshOneWould) {
    const PageImage heart = drawnPage("Heart", "heart");
    const PageImage eye = drawnPage("Eye", "eye");
    std::vector<std::uint8_t> heartRgb(heart.grey.size() * 3);
    for (std::size_t i = 0; i < heart.grey.size(); ++i) {
        heartRgb[i * 3] = heart.grey[i];
        heartRgb[i * 3 + 1] = static_cast<std::uint8_t>(heart.grey[i] / 2);
        heartRgb[i * 3 + 2] = static_cast<std::uint8_t>(255 - heart.grey[i]);
    }
    struct Step {
        const char* what;
        double distance, tilt, x;
        bool colour, heartInColour, both;
    };
    const Step steps[] = {
        {"far", 0.9, 0, 0, false, false, false},
        {"far again", 0.9, 0, 0, false, false, false},
        {"nearer", 0.6, 0, 0, false, false, false},
        {"near, drawn unshrunk", 0.3, 20, 0, false, false, false},
        {"far once more", 0.9, 0, 0, false, false, true},
        {"in colour", 0.9, 0, 0, true, true, true},
        {"in colour, both pages grey", 0.9, 0, 0, true, false, true},
        {"grey again", 0.9, 0, 0, false, false, true},
        {"at the edge", 0.6, 30, 0.12, true, true, false},
        {"gone", 0.4, 0, 1.0, false, false, false},
    };
    // Sizes that come back after others, a second page, colour after grey.
    ShotPainter painter;
    for (const Step& s : steps) {
        SyntheticShot shot;
        shot.colour = s.colour;
        shot.blurSigma = 0.7;
        shot.gradient = 0.2;
        shot.seed = 5;
        shot.pages.push_back(
            {&heart, pageAt(heart, s.distance, s.tilt, s.x), s.heartInColour ? heartRgb.data() : nullptr});
        // The eye at the heart's size on the other side: grey pages turned
        // RGB for a colour shot must not be taken for one another.
        if (s.both) shot.pages.push_back({&eye, pageAt(eye, s.distance, s.tilt, -0.12)});
        const CameraFrame kept = painter.paint(shot);
        const CameraFrame fresh = renderShot(shot);
        EXPECT_EQ(kept.channels, s.colour ? 3 : 1) << s.what;
        EXPECT_TRUE(kept.pixels == fresh.pixels) << s.what;
    }
}

}  // namespace
}  // namespace arbook::engine
