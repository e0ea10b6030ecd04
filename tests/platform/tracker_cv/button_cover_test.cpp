// Virtual buttons under a finger on synthetic frames: a small button on a
// tilted page is pressed by a thin finger from any side, in sharp or soft
// frames; dim or uneven light, a blurred frame and a finger beside the
// button press nothing.
#include <gtest/gtest.h>

#include "platform/tracker_cv/page_tracker.hpp"
#include "platform/tracker_cv/tracker_fixture.hpp"

namespace arbook::engine {
namespace {

using test::drawnPage;
using test::testCamera;

// A button a fifth of the page wide, near its bottom-right corner.
const Rect smallButton(0.7f, 0.82f, 0.2f, 0.1f);

class ButtonCoverTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        page_ = new PageImage(drawnPage("Dam", "water dam", {{"PressDam", smallButton}}));
        std::vector<std::string> problems;
        tracker_ = PageTracker::learn({*page_}, TrackingSettings{}, problems).release();
        ASSERT_NE(tracker_, nullptr);
    }
    static void TearDownTestSuite() {
        delete tracker_;
        delete page_;
    }
    void SetUp() override {
        // Each case starts with the page out of sight, so nothing is followed.
        std::vector<TrackerReport> reports;
        for (int f = 0; f < 8; ++f) tracker_->process(renderShot(SyntheticShot{}), testCamera(), reports);
    }

    static PageCorners corners(double tilt, double turn) {
        // About 230 px wide in the frame: the button about 46 x 32 px.
        const double w = page_->widthMetres, h = w * page_->height / page_->width;
        return cornersForPose(static_cast<float>(w), static_cast<float>(h), 0.02, 0.0, 0.5, tilt, turn, 0,
                              testCamera());
    }

    // Frames of the page, the finger over it from `fingerFrom` on: the
    // frame (counted from the finger's arrival) the press is reported at,
    // or -1.
    static int pressedAt(const PageCorners& at, const std::optional<SyntheticFinger>& finger, int fingerFrom,
                         double blur, double gain, double gradient) {
        for (int f = 0; f < fingerFrom + 8; ++f) {
            SyntheticShot shot;
            shot.pages.push_back({page_, at});
            shot.seed = static_cast<std::uint32_t>(5 + f);
            shot.blurSigma = blur;
            shot.gain = gain;
            shot.gradient = gradient;
            if (f >= fingerFrom) shot.finger = finger;
            std::vector<TrackerReport> reports;
            tracker_->process(renderShot(shot), testCamera(), reports);
            for (const auto& r : reports)
                if (r.kind == TrackerReportKind::ButtonPressed && r.name == "PressDam") return f - fingerFrom;
        }
        return -1;
    }

    static PageImage* page_;
    static PageTracker* tracker_;
};
PageImage* ButtonCoverTest::page_ = nullptr;
PageTracker* ButtonCoverTest::tracker_ = nullptr;

// A finger from page point `root` whose tip ends at `tip` (page fractions),
// `share` times as thick as the button seen across its way.
SyntheticFinger fingerOver(const PageCorners& at, PagePoint root, PagePoint tip, double share) {
    SyntheticFinger finger;
    finger.root = pointOnPage(at, root.x, root.y);
    finger.tip = pointOnPage(at, tip.x, tip.y);
    const double dx = finger.tip.x - finger.root.x, dy = finger.tip.y - finger.root.y;
    const double length = std::hypot(dx, dy);
    // The button's extent across the finger's way, in frame pixels.
    double low = 1e9, high = -1e9;
    for (int i = 0; i < 4; ++i) {
        const PagePoint p = pointOnPage(at, smallButton.x + smallButton.width * (i % 2),
                                        smallButton.y + smallButton.height * static_cast<float>(i / 2));
        const double across = (-(p.x * dy) + p.y * dx) / length;
        low = std::min(low, across);
        high = std::max(high, across);
    }
    finger.thickness = static_cast<float>((high - low) * share);
    return finger;
}

TEST_F(ButtonCoverTest, AThinFingerPressesASmallButtonOnATiltedPageFromAnySide) {
    struct Case {
        const char* name;
        double tilt, turn;
        PagePoint root, tip;
        double share, blur;
    };
    const float cy = smallButton.y + smallButton.height / 2, cx = smallButton.x + smallButton.width / 2;
    const Case cases[] = {
        {"from the right, tilted 35", 35, 0, {1.6f, cy}, {smallButton.x - 0.02f, cy}, 1.1, 0},
        {"from the left, turned",
         30,
         15,
         {-0.4f, cy + 0.05f},
         {smallButton.x + smallButton.width + 0.02f, cy},
         1.1,
         0},
        {"from below at an angle", 38, -10, {cx + 0.35f, 1.7f}, {cx - 0.02f, smallButton.y - 0.02f}, 1.15, 0},
        {"from the right, a soft frame", 30, 0, {1.6f, cy}, {smallButton.x - 0.03f, cy}, 1.15, 1.2},
    };
    for (const Case& c : cases) {
        SetUp();
        const PageCorners at = corners(c.tilt, c.turn);
        const int seen = pressedAt(at, fingerOver(at, c.root, c.tip, c.share), 4, c.blur, 1.0, 0);
        EXPECT_GE(seen, 0) << c.name;
        EXPECT_LE(seen, 2) << c.name;
    }
}

TEST_F(ButtonCoverTest, LightBlurAndAFingerBesideTheButtonPressNothing) {
    struct Case {
        const char* name;
        bool finger;
        double blur, gain, gradient;
    };
    const Case cases[] = {
        {"dim, uneven light", false, 0, 0.55, 0.4},
        {"a frame out of focus", false, 2.5, 1.0, 0},
        {"a finger just left of the button", true, 0, 1.0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        const PageCorners at = corners(25, 5);
        std::optional<SyntheticFinger> finger;
        // Up from below, its edge clear of the button by a tenth of its width.
        if (c.finger)
            finger = fingerOver(at, {smallButton.x - 0.08f, 1.6f},
                                {smallButton.x - 0.06f, smallButton.y + 0.03f}, 0.5);
        EXPECT_EQ(pressedAt(at, finger, 3, c.blur, c.gain, c.gradient), -1) << c.name;
    }
}

}  // namespace
}  // namespace arbook::engine
