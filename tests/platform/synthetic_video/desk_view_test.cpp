// What the simulated desk camera shows besides the pages: a desk that moves
// under the camera as a real one does, frames in colour, and the scripted
// tour that `arbook track --camera sim` runs the tracker on.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/synthetic_video/desk_camera.hpp"
#include "platform/synthetic_video/desk_surface.hpp"
#include "platform/synthetic_video/desk_tour.hpp"
#include "platform/tracker_cv/tracker_fixture.hpp"

namespace arbook::engine {
namespace {

using test::drawnPage;

// The mean grey difference between `a` and `b` moved `dx` pixels right,
// over the middle of the frame.
double differenceMoved(const PageImage& a, const PageImage& b, int dx) {
    double sum = 0;
    int n = 0;
    for (int y = a.height / 4; y < a.height * 3 / 4; ++y)
        for (int x = a.width / 4; x < a.width * 3 / 4; ++x) {
            sum += std::abs(a.grey[static_cast<std::size_t>(y * a.width + x)] -
                            b.grey[static_cast<std::size_t>(y * b.width + x + dx)]);
            ++n;
        }
    return sum / n;
}

TEST(DeskSurfaceTest, TheGrainStaysOnTheDeskAsTheCameraMoves) {
    const DeskSurface surface;
    DeskView view{{0.3, 0.1, 0.32},
                  {1, 0, 0},
                  {0, -1, 0},
                  {0, 0, -1},
                  CameraIntrinsics::fromFieldOfView(480, 640),
                  480,
                  640};
    PageImage before, after;
    std::vector<std::uint8_t> rgb;
    surface.draw(view, false, before, rgb);
    // Two centimetres to the right, looking straight down: the desk slides
    // left by fx * 0.02 / 0.32 pixels.
    view.position[0] += 0.02;
    surface.draw(view, false, after, rgb);
    const int shift = static_cast<int>(std::lround(view.intrinsics.fx * 0.02 / 0.32));
    ASSERT_GT(shift, 10);
    const double still = differenceMoved(after, before, 0), followed = differenceMoved(after, before, shift);
    EXPECT_GT(still, 4.0);  // the grain is not plain
    EXPECT_LT(followed, still * 0.25);
    // Tilted up past the horizon, the top of the frame shows the plain wall.
    const double down = 85 * std::numbers::pi / 180;
    view = {{0.3, 0.1, 0.3},
            {1, 0, 0},
            {0, -std::cos(down), -std::sin(down)},
            {0, std::sin(down), -std::cos(down)},
            CameraIntrinsics::fromFieldOfView(480, 640),
            480,
            640};
    surface.draw(view, true, before, rgb);
    ASSERT_EQ(rgb.size(), 480u * 640 * 3);
    EXPECT_EQ(before.grey[10 * 480 + 20], before.grey[12 * 480 + 300]);
}

PageImage lungsPage() {
    return drawnPage("Lungs", "lungs", {{"ShowInside", Rect(0.65f, 0.8f, 0.25f, 0.12f)}});
}

std::vector<std::uint8_t> rgbOf(const std::string& figure, std::vector<PageArt::Button> buttons) {
    PageArt art;
    art.name = art.title = "Lungs";
    art.figure = figure;
    art.text = {"A page to test the tracker with: Lungs and the rest of its text, the same on copies."};
    art.footer = "tests";
    art.buttons = buttons;
    const DecodedImage image = drawPage(art, 600);
    std::vector<std::uint8_t> rgb;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        rgb.insert(rgb.end(), &image.rgba[i], &image.rgba[i + 3]);
    return rgb;
}

TEST(DeskCameraTest, FramesInColourShowThePageInItsColoursOnABrownDesk) {
    const std::vector<PageImage> pages = {lungsPage()};
    DeskCamera camera(pages);
    camera.setColours({rgbOf("lungs", {{"ShowInside", Rect(0.65f, 0.8f, 0.25f, 0.12f)}})});
    const CameraFrame frame = camera.frame();
    ASSERT_EQ(frame.channels, 3);
    ASSERT_TRUE(frame.wellFormed());
    auto at = [&](PagePoint p) {
        const std::size_t i =
            (static_cast<std::size_t>(p.y) * frame.width + static_cast<std::size_t>(p.x)) * 3;
        return std::array<int, 3>{frame.pixels[i], frame.pixels[i + 1], frame.pixels[i + 2]};
    };
    const PageCorners corners = camera.cornersOf(0);
    // The title band is printed blue, the button orange, the desk brown.
    const auto band = at(pointOnPage(corners, 0.5, 0.06));
    const auto button = at(pointOnPage(corners, 0.87, 0.835));
    const auto desk = at({4, 4});
    EXPECT_GT(band[2], band[0] + 30);
    EXPECT_GT(button[0], button[2] + 60);
    EXPECT_GT(desk[0], desk[2] + 15);
}

TEST(DeskCameraTest, AStillCameraSeesTheSameFrameAndAMovedOneANewDesk) {
    const std::vector<PageImage> pages = {lungsPage()};
    DeskCamera camera(pages);
    // The frame's top-left corner shows only desk.
    const auto corner = [](const CameraFrame& f) {
        std::vector<std::uint8_t> out;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40 * f.channels; ++x)
                out.push_back(f.pixels[static_cast<std::size_t>(y * f.width * f.channels + x)]);
        return out;
    };
    struct Move {
        const char* what;
        DeskCameraControls controls;
        bool colour;
    };
    DeskCameraControls across, closer, tilted;
    across.moveX = 0.01;
    closer.closer = 0.02;
    tilted.tilt = 3;
    const Move moves[] = {{"across", across, false},
                          {"closer", closer, false},
                          {"tilted", tilted, false},
                          {"in colour", {}, true}};
    CameraFrame before = camera.frame();
    EXPECT_TRUE(camera.frame().pixels == before.pixels) << "held still";
    for (const Move& m : moves) {
        if (m.colour) camera.setColours({rgbOf("lungs", {{"ShowInside", Rect(0.65f, 0.8f, 0.25f, 0.12f)}})});
        camera.control(m.controls);
        const CameraFrame after = camera.frame();
        EXPECT_EQ(after.channels, m.colour ? 3 : 1) << m.what;
        EXPECT_FALSE(corner(after) == corner(before)) << m.what;
        EXPECT_TRUE(camera.frame().pixels == after.pixels) << m.what << ", then held still";
        before = after;
    }
}

TEST(DeskTourTest, TheTrackerFindsEachPageInTurnAndSeesTheFingerOnTheButton) {
    const std::vector<PageImage> pages = {drawnPage("Heart", "heart"), lungsPage()};
    std::vector<std::string> problems;
    auto tracker = PageTracker::learn(pages, TrackingSettings{}, problems);
    ASSERT_NE(tracker, nullptr);
    DeskTourSource tour(pages);
    const std::vector<DeskTourStep> steps = deskTourSteps(pages);
    ASSERT_EQ(tour.frameCount(), steps.size());
    std::vector<std::string> found;
    int covered = 0, pressedWhileCovered = 0, pressedOtherwise = 0;
    std::vector<TrackerReport> reports;
    std::size_t frames = 0;
    while (auto frame = tour.latest()) {
        const DeskTourStep& step = steps[frames++];
        reports.clear();
        tracker->process(*frame, tour.desk().intrinsics(), reports);
        for (const TrackerReport& r : reports)
            if (r.kind == TrackerReportKind::TargetFound) found.push_back(r.name);
        bool pressed = false;
        for (const auto& b : tracker->buttons()) pressed = pressed || b.pressed;
        covered += step.fingerOnButton ? 1 : 0;
        if (step.fingerOnButton) pressedWhileCovered += pressed ? 1 : 0;
        if (!step.fingerOnButton && pressed) ++pressedOtherwise;
    }
    EXPECT_TRUE(tour.ended());
    EXPECT_EQ(frames, steps.size());
    // Each page is found as the camera comes down on it; sliding off one
    // may show its neighbour, never a page that is not there.
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(found.front(), "Heart");
    EXPECT_NE(std::find(found.begin(), found.end(), "Lungs"), found.end());
    // The press is seen within three frames of the finger covering the
    // button and stays while it does; the release takes a few frames.
    ASSERT_GT(covered, 10);
    EXPECT_GE(pressedWhileCovered, covered - 3);
    EXPECT_LE(pressedOtherwise, 4);
}

}  // namespace
}  // namespace arbook::engine
