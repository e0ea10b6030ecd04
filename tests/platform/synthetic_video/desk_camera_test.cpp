// The simulated desk camera: it looks at one page at a time from a reading
// distance, tilting foreshortens the page, going to another page passes
// through frames without a page, a held finger covers the button, and the
// real tracker sees all of it in its frames.
#include "platform/synthetic_video/desk_camera.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/synthetic_video/page_film.hpp"
#include "platform/tracker_cv/tracker_fixture.hpp"

namespace arbook::engine {
namespace {

using test::drawnPage;

const std::vector<PageImage>& desk() {
    static const std::vector<PageImage> pages = {
        drawnPage("Heart", "heart"),
        drawnPage("Lungs", "lungs", {{"ShowInside", Rect(0.65f, 0.8f, 0.25f, 0.12f)}}),
        drawnPage("Eye", "eye"),
    };
    return pages;
}

bool inside(const PagePoint& p, int width, int height) {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(width) && p.y < static_cast<float>(height);
}

double edge(const PagePoint& a, const PagePoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

DeskCameraControls next() {
    DeskCameraControls c;
    c.nextPage = 1;
    return c;
}

TEST(DeskCameraTest, ItLooksAtOnePageAtATimeAndTiltingForeshortensIt) {
    DeskCamera camera(desk());
    const struct {
        double tilt;
        bool foreshortened;
    } cases[] = {{-90, false}, {30, true}, {15, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tilt);
        DeskCameraControls turn;
        turn.tilt = c.tilt;
        camera.control(turn);
        const SyntheticShot shot = camera.shot();
        // Looking straight down, the neighbours are out of sight; tilted
        // far, the pages beyond come into view at the top.
        if (!c.foreshortened) {
            EXPECT_EQ(shot.pages.size(), 1u);
        }
        ASSERT_FALSE(shot.pages.empty());
        EXPECT_EQ(shot.pages[0].page->name, "Heart");
        const PageCorners& k = shot.pages[0].corners;
        for (const PagePoint& corner : k) EXPECT_TRUE(inside(corner, 480, 640));
        // The camera looks at the page's middle.
        const PagePoint middle = pointOnPage(k, 0.5, 0.5);
        EXPECT_NEAR(middle.x, 240, 1.0);
        EXPECT_NEAR(middle.y, 320, 1.0);
        const double far = edge(k[0], k[1]), near = edge(k[3], k[2]);
        if (c.foreshortened) {
            EXPECT_LT(far, near * 0.95);
        } else {
            EXPECT_NEAR(far, near, 0.5);
        }
    }
    // Tilting stops short of grazing the desk.
    DeskCameraControls flat;
    flat.tilt = 90;
    camera.control(flat);
    EXPECT_EQ(camera.tiltDegrees(), 70);
}

TEST(DeskCameraTest, APageReachingBehindTheCameraIsLeftOut) {
    // Over the second row, tilted as far as it goes: the first row's pages
    // lie partly under and behind the camera.
    std::vector<PageImage> rows(9, desk()[0]);
    DeskCamera camera(rows);
    DeskCameraControls c;
    c.nextPage = 8;
    c.tilt = 90;
    c.closer = -0.1;
    camera.control(c);
    for (int i = 0; i < deskLiftFrames; ++i) camera.control({});
    const SyntheticShot shot = camera.shot();
    ASSERT_FALSE(shot.pages.empty());
    for (const auto& placed : shot.pages)
        for (const PagePoint& p : placed.corners) {
            EXPECT_LT(std::abs(p.x), 480 * 20);
            EXPECT_LT(std::abs(p.y), 640 * 20);
        }
}

TEST(DeskCameraTest, GoingToAnotherPageShowsNoPageForLongerThanTheTrackerTakesToLoseOne) {
    DeskCamera camera(desk());
    camera.control(next());
    EXPECT_EQ(camera.pageNameLookedAt(), "Lungs");
    int empty = 0;
    for (; empty < 20 && camera.shot().pages.empty(); ++empty) camera.control({});
    EXPECT_EQ(empty, deskLiftFrames);
    EXPECT_GT(deskLiftFrames, TrackingSettings{}.lostFrames);
    ASSERT_EQ(camera.shot().pages.size(), 1u);
    EXPECT_EQ(camera.shot().pages[0].page->name, "Lungs");
    // Back from the first page goes round to the last.
    DeskCameraControls back;
    back.nextPage = -2;
    camera.control(back);
    EXPECT_EQ(camera.pageNameLookedAt(), "Eye");
}

TEST(DeskCameraTest, TheTrackerFindsThePageItLooksAtAndSeesTheFingerOnItsButton) {
    std::vector<std::string> problems;
    auto tracker = PageTracker::learn(desk(), TrackingSettings{}, problems);
    ASSERT_NE(tracker, nullptr);
    DeskCamera camera(desk());
    camera.control(next());
    std::vector<TrackerReport> reports;
    int foundAt = -1, pressedAt = -1, releasedAt = -1, fingerFrom = 30, fingerTo = 45;
    for (int frame = 0; frame < 60; ++frame) {
        DeskCameraControls hold;
        hold.finger = frame >= fingerFrom && frame < fingerTo;
        camera.control(hold);
        reports.clear();
        tracker->process(camera.frame(), camera.intrinsics(), reports);
        for (const TrackerReport& r : reports) {
            if (r.kind == TrackerReportKind::TargetFound && r.name == "Lungs" && foundAt < 0) foundAt = frame;
            if (r.kind == TrackerReportKind::TargetFound) {
                EXPECT_EQ(r.name, "Lungs");
            }
            if (r.kind == TrackerReportKind::ButtonPressed && pressedAt < 0) pressedAt = frame;
            if (r.kind == TrackerReportKind::ButtonReleased && releasedAt < 0) releasedAt = frame;
        }
    }
    // Found within two frames of the camera coming down on the page.
    EXPECT_GE(foundAt, deskLiftFrames);
    EXPECT_LE(foundAt, deskLiftFrames + 2);
    // The finger takes three frames to reach the button; seen within three more.
    EXPECT_GE(pressedAt, fingerFrom + 2);
    EXPECT_LE(pressedAt, fingerFrom + 5);
    EXPECT_GT(releasedAt, fingerTo);
    EXPECT_LE(releasedAt, fingerTo + 4);
}

TEST(PageFilmTest, TheTakeShowsThePageCoversTheButtonAndLetsThePageGo) {
    const PageFilm film(desk()[1]);
    const PageFilm::Moments& m = film.moments();
    int covered = 0, gone = -1;
    for (int i = 0; i < film.frameCount(); ++i) {
        const PageFilmFrame f = film.frame(i);
        SCOPED_TRACE(i);
        // In view from its entry through the slide's start, then gone for good.
        if (i < m.pageEnters || gone >= 0) {
            EXPECT_FALSE(f.pageInView);
        }
        if (i >= m.pageEnters && i <= m.pageSlides) {
            EXPECT_TRUE(f.pageInView);
        }
        if (i > m.pageSlides && !f.pageInView && gone < 0) gone = i;
        EXPECT_EQ(f.shot.pages.size(), f.pageInView ? 1u : 0u);
        covered += f.buttonCovered ? 1 : 0;
        if (f.buttonCovered) {
            // The fingertip is over the printed button.
            const Rect& r = desk()[1].buttons[0].rect;
            const PageCorners& k = f.shot.pages[0].corners;
            const PagePoint a = pointOnPage(k, r.x, r.y), b = pointOnPage(k, r.x + r.width, r.y + r.height);
            EXPECT_GT(f.shot.finger->tip.x, std::min(a.x, b.x));
            EXPECT_LT(f.shot.finger->tip.x, std::max(a.x, b.x));
        }
    }
    EXPECT_EQ(covered, m.fingerGoes - m.fingerComes - 2);
    // Long enough without the page for the tracker to lose it.
    ASSERT_GE(gone, 0);
    EXPECT_GT(film.frameCount() - gone, TrackingSettings{}.lostFrames + 1);
}

}  // namespace
}  // namespace arbook::engine
