// The camera page tracker on synthetic frames of drawn pages: found and lost
// after the set number of frames, with the page's corners and pose; near
// copies told apart; a page not in the database never reported; buttons
// pressed by a finger only.
#include "platform/tracker_cv/page_tracker.hpp"

#include <gtest/gtest.h>

#include "platform/tracker_cv/tracker_fixture.hpp"

namespace arbook::engine {
namespace {

using test::drawnPage;
using test::pageAt;
using test::testCamera;

// One call is one camera frame, so the tests count frames by counting calls. The list is new each
// time and holds what this frame alone reported.
std::vector<TrackerReport> step(PageTracker& tracker, const SyntheticShot& shot) {
    std::vector<TrackerReport> reports;
    tracker.process(renderShot(shot), testCamera(), reports);
    return reports;
}

// The shot keeps a pointer to the page, not a copy, so the page must outlive the rendering.
SyntheticShot showing(const PageImage& page, const PageCorners& corners, std::uint32_t seed = 3) {
    SyntheticShot shot;
    shot.pages.push_back({&page, corners});
    shot.seed = seed;
    return shot;
}

int count(const std::vector<TrackerReport>& reports, TrackerReportKind kind, const std::string& name) {
    int n = 0;
    for (const auto& r : reports) n += r.kind == kind && r.name == name ? 1 : 0;
    return n;
}

// The pages are drawn once for the whole suite and only read afterwards. Each test learns its own
// tracker from them, so pages followed in one test can't affect the frame counts of another.
class PageTrackerTest : public ::testing::Test {
public:
    // Two near-copies (one title and text, different figures) and a page with a button.
    static void SetUpTestSuite() {
        // The twin and the ghost keep the heart's title and text; only their figures differ.
        pages_ = new std::vector<PageImage>{
            drawnPage("Heart", "heart"), drawnPage("HeartTwin", "eye", {}, "Heart"),
            drawnPage("Lungs", "lungs", {{"ShowInside", Rect(0.6f, 0.78f, 0.3f, 0.14f)}})};
        // Kept apart from pages_, so that learn() never hands it to a tracker: it stands for a
        // page outside the database.
        ghost_ = new PageImage(drawnPage("Ghost", "volcano", {}, "Heart"));
    }
    static void TearDownTestSuite() {
        delete pages_;
        delete ghost_;
    }

    // A problem with any of the three pages fails the calling test at once, as its later
    // expectations would make little sense without that page.
    std::unique_ptr<PageTracker> learn(TrackingSettings settings = {}) {
        std::vector<std::string> problems;
        auto tracker = PageTracker::learn(*pages_, settings, problems);
        EXPECT_TRUE(problems.empty());
        return tracker;
    }
    // Index 0 is Heart, 1 is HeartTwin and 2 is Lungs, the one with the button.
    const PageImage& page(std::size_t i) const { return (*pages_)[i]; }

    static std::vector<PageImage>* pages_;
    static PageImage* ghost_;
};
std::vector<PageImage>* PageTrackerTest::pages_ = nullptr;
PageImage* PageTrackerTest::ghost_ = nullptr;

TEST_F(PageTrackerTest, APageIsFoundAfterTwoFramesWithItsCornersAndPoseAndLostAfterThreeWithout) {
    auto tracker = learn();
    const PageCorners truth = pageAt(page(0), 0.5, 20);
    // The first sighting must stay silent; only the second frame in a row may report the page.
    EXPECT_EQ(count(step(*tracker, showing(page(0), truth)), TrackerReportKind::TargetFound, "Heart"), 0);
    const auto reports = step(*tracker, showing(page(0), truth));
    ASSERT_EQ(count(reports, TrackerReportKind::TargetFound, "Heart"), 1);
    // The count asserted above guarantees that the list has a first entry.
    const TrackerReport& found = reports.front();
    EXPECT_NEAR(found.position.z, 0.5, 0.02);
    EXPECT_NEAR(found.position.x, 0.0, 0.01);
    EXPECT_NEAR(found.position.y, 0.0, 0.01);
    // The page's up (out of the paper) points back at the camera, tilted by 20 degrees.
    const Vector3 up = found.rotation * Vector3(0, 1, 0);
    // The cosine of 20 degrees is about 0.94, so up.z must lie between about -0.97 and -0.91; the
    // minus sign means towards the camera.
    EXPECT_NEAR(up.z, -std::cos(20 * 3.14159265 / 180), 0.03);
    ASSERT_EQ(tracker->pages().size(), 1u);
    EXPECT_LT(test::worstCornerError(tracker->pages()[0].corners, truth), 1.0);

    // A shot without pages shows only the background. Two such frames must report nothing and the
    // third the loss, after which the tracker lists no page.
    SyntheticShot empty;
    EXPECT_EQ(count(step(*tracker, empty), TrackerReportKind::TargetLost, "Heart"), 0);
    EXPECT_EQ(count(step(*tracker, empty), TrackerReportKind::TargetLost, "Heart"), 0);
    EXPECT_EQ(count(step(*tracker, empty), TrackerReportKind::TargetLost, "Heart"), 1);
    EXPECT_TRUE(tracker->pages().empty());
}

TEST_F(PageTrackerTest, AMovingPageIsFollowedFrameByFrame) {
    auto tracker = learn();
    double worst = 0;
    for (int f = 0; f < 12; ++f) {
        // Over the twelve frames the distance grows from 0.45 to 0.56, the tilt from 10 to 32
        // degrees and the sideways shift from -0.03 to 0.036.
        const PageCorners truth = pageAt(page(2), 0.45 + f * 0.01, 10 + f * 2, -0.03 + f * 0.006);
        step(*tracker, showing(page(2), truth, 5));
        // One frame is not enough for the page to count as found, so there is nothing to compare
        // until the second.
        if (f < 1) continue;
        ASSERT_EQ(tracker->pages().size(), 1u) << "frame " << f;
        EXPECT_EQ(tracker->pages()[0].name, "Lungs");
        // Compared with the corners of the same frame, so a tracker that lags behind the movement
        // shows up as an error.
        worst = std::max(worst, test::worstCornerError(tracker->pages()[0].corners, truth));
    }
    EXPECT_LT(worst, 2.0);
}

TEST_F(PageTrackerTest, NearCopiesAreToldApartAndAPageNotInTheDatabaseIsNeverReported) {
    auto tracker = learn();
    for (int f = 0; f < 3; ++f) {
        // The twin is found on the second of the three frames at the latest, and the heart, with
        // the same title and text, must not be reported in any of them.
        const auto reports = step(*tracker, showing(page(1), pageAt(page(1), 0.5, 15)));
        EXPECT_EQ(count(reports, TrackerReportKind::TargetFound, "Heart"), 0);
    }
    ASSERT_EQ(tracker->pages().size(), 1u);
    EXPECT_EQ(tracker->pages()[0].name, "HeartTwin");

    // A new tracker, because the first one is still following the twin and would report its loss.
    auto fresh = learn();
    for (int f = 0; f < 10; ++f) {
        const auto reports = step(*fresh, showing(*ghost_, pageAt(*ghost_, 0.45 + 0.01 * f, 5 * f), 10 + f));
        // gtest evaluates the message only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(reports.empty()) << "frame " << f << ": " << reports.front().name;
    }
}

TEST_F(PageTrackerTest, APageSlantedFarAwayIsFoundInOneFrame) {
    auto tracker = learn();
    // Turned up to 60 degrees, the page is squeezed to half its height.
    struct Case {
        double distance, tilt;
    };
    // Both signs of the tilt are tried, since leaning towards the camera and away from it squeeze
    // opposite ends of the page.
    for (const Case c : {Case{0.5, 0}, Case{0.45, 50}, Case{0.4, 60}, Case{0.4, -60}}) {
        const PageCorners truth = pageAt(page(0), c.distance, c.tilt);
        // detectOnce answers from a single picture, without the two-frame wait that step() goes
        // through.
        const SeenPage seen = tracker->detectOnce(renderShot(showing(page(0), truth)));
        EXPECT_EQ(seen.name, "Heart") << "tilt " << c.tilt;
        // Corners mean something only for the right page; a wrong or empty name has already failed
        // above, and the loop goes on to the next case.
        if (seen.name == "Heart") {
            EXPECT_LT(test::worstCornerError(seen.corners, truth), 2.0) << "tilt " << c.tilt;
        }
    }
}

TEST_F(PageTrackerTest, APageOutOfFocusOrSeenCloseAndCutByTheFrameIsFoundInOneFrame) {
    auto tracker = learn();
    // Blur hides the fine print the page's picture shows; a page filling
    // the frame shows its print much larger than its small looks hold it.
    struct Case {
        double distance, tilt, x, blur;
    };
    // The first two cases are blurred at a middle distance, the last two sharp but very close and
    // moved sideways.
    for (const Case c :
         {Case{0.45, 15, 0, 2.0}, Case{0.35, 25, 0, 2.5}, Case{0.22, 10, 0.03, 0}, Case{0.2, 30, -0.05, 0}}) {
        const PageCorners truth = pageAt(page(0), c.distance, c.tilt, c.x);
        SyntheticShot shot = showing(page(0), truth);
        shot.blurSigma = c.blur;
        const SeenPage seen = tracker->detectOnce(renderShot(shot));
        EXPECT_EQ(seen.name, "Heart") << "distance " << c.distance << ", blur " << c.blur;
        if (seen.name == "Heart") {
            EXPECT_LT(test::worstCornerError(seen.corners, truth), 3.0) << "distance " << c.distance;
        }
    }
}

TEST_F(PageTrackerTest, APageWithAThirdOfItCoveredIsStillFound) {
    auto tracker = learn();
    const PageCorners truth = pageAt(page(0), 0.45, 15);
    // A plain band over the top, the bottom or one side: a hand, a book.
    struct Band {
        PagePoint from, to;  // fractions of the page, corners of the band
    };
    // Each band covers the page up to a third of its height or width and sticks out by 0.05 on its
    // outer sides, so no strip of the page's edge shows beyond it.
    for (const Band& band : {Band{{-0.05f, -0.05f}, {1.05f, 0.33f}}, Band{{-0.05f, 0.67f}, {1.05f, 1.05f}},
                             Band{{-0.05f, -0.05f}, {0.33f, 1.05f}}}) {
        SyntheticShot shot = showing(page(0), truth);
        // The four corners go round the band in order, and each is put through the page's own
        // perspective, so the band lies flat on the tilted page.
        shot.covers.push_back(
            {pointOnPage(truth, band.from.x, band.from.y), pointOnPage(truth, band.to.x, band.from.y),
             pointOnPage(truth, band.to.x, band.to.y), pointOnPage(truth, band.from.x, band.to.y)});
        const SeenPage seen = tracker->detectOnce(renderShot(shot));
        EXPECT_EQ(seen.name, "Heart") << "band from " << band.from.x << "," << band.from.y;
        // Corners under the band are placed from what shows: within 2 % of the page's width.
        if (seen.name == "Heart") {
            EXPECT_LT(test::worstCornerError(seen.corners, truth), 5.0);
        }
    }
}

TEST_F(PageTrackerTest, APageWithTheSameFigureButOtherWordsIsNeverFound) {
    // The heart's figure and marks, under another title and text.
    PageArt art;
    art.name = "Heart";
    art.title = "Friction";
    art.figure = "heart";
    art.text = {"Rough surfaces rub and slow things down, smooth ones let a block slide on."};
    art.footer = "tests";
    const DecodedImage image = drawPage(art, 600);
    // Copying the heart keeps its pixel size and its width on paper. The loop below runs over the
    // copy's pixels, so the picture drawn above must have the same dimensions.
    PageImage other = page(0);
    other.name = "Friction";
    // The weights 77, 150 and 29 add up to 256, which the shift divides out again: white stays 255
    // and pure red becomes 76.
    for (std::size_t i = 0; i < other.grey.size(); ++i)
        other.grey[i] = static_cast<std::uint8_t>(
            (image.rgba[i * 4] * 77 + image.rgba[i * 4 + 1] * 150 + image.rgba[i * 4 + 2] * 29) >> 8);

    auto tracker = learn();
    for (int f = 0; f < 12; ++f) {
        const PageCorners corners = pageAt(other, 0.42 + 0.01 * f, 4 * f - 20, 0.004 * f);
        const auto reports = step(*tracker, showing(other, corners, 30 + f));
        EXPECT_TRUE(reports.empty()) << "frame " << f << ": " << reports.front().name;
        // The single-frame search is tried as well, on a picture with another seed, since step()
        // could stay silent merely because two frames in a row did not agree.
        EXPECT_TRUE(tracker->detectOnce(renderShot(showing(other, corners, 60 + f))).name.empty()) << f;
    }
}

TEST_F(PageTrackerTest, AFingerOverTheButtonPressesItOnlyWhileThePageIsWellInView) {
    auto tracker = learn();
    const PageImage& lungs = page(2);
    const PageCorners corners = pageAt(lungs, 0.4, 10);
    // The button spans 0.6 to 0.9 across and 0.78 to 0.92 down. The finger comes in from the right
    // at mid-height, so a tip at 0.64 leaves only a narrow strip at the left uncovered.
    const PagePoint middle = pointOnPage(corners, 0.64, 0.85);
    SyntheticFinger finger;
    finger.tip = middle;
    finger.root = pointOnPage(corners, 1.7, 0.9);
    // As thick as the button is high, measured in frame pixels down the page's left edge.
    finger.thickness =
        static_cast<float>(std::abs(pointOnPage(corners, 0, 0.92).y - pointOnPage(corners, 0, 0.78).y));

    // Two frames to find the page and one more with the button in plain view before the finger
    // arrives.
    for (int f = 0; f < 3; ++f) step(*tracker, showing(lungs, corners));
    // -1 stands for not reported and fails the lower bounds below. Later reports overwrite earlier
    // ones, so a second press after frame 2 fails too.
    int pressedAt = -1, releasedAt = -1;
    for (int f = 0; f < 10; ++f) {
        SyntheticShot shot = showing(lungs, corners, 20 + f);
        // The finger is there in frames 0 to 4 and gone from frame 5, so a release before 5 would
        // mean the press was dropped under the finger.
        if (f < 5) shot.finger = finger;
        const auto reports = step(*tracker, shot);
        if (count(reports, TrackerReportKind::ButtonPressed, "ShowInside")) pressedAt = f;
        if (count(reports, TrackerReportKind::ButtonReleased, "ShowInside")) releasedAt = f;
    }
    EXPECT_GE(pressedAt, 0);
    EXPECT_LE(pressedAt, 2);
    EXPECT_GE(releasedAt, 5);
    EXPECT_LE(releasedAt, 7);

    // Sliding out of the frame, or tilting far away, hides the button without a press.
    for (int f = 0; f < 14; ++f) {
        // The tilt climbs from 10 to 75 degrees while the page moves sideways by up to 0.156.
        const auto reports =
            step(*tracker, showing(lungs, pageAt(lungs, 0.4, 10 + f * 5, f * 0.012), 40 + f));
        EXPECT_EQ(count(reports, TrackerReportKind::ButtonPressed, "ShowInside"), 0) << "frame " << f;
    }
}

TEST_F(PageTrackerTest, EmptyFramesCountAsFramesWithoutThePage) {
    TrackingSettings settings;
    // With one frame enough to find the page and two to lose it, the two unusable frames below are
    // exactly what a loss takes.
    settings.foundFrames = 1;
    settings.lostFrames = 2;
    auto tracker = learn(settings);
    EXPECT_EQ(count(step(*tracker, showing(page(0), pageAt(page(0), 0.5))), TrackerReportKind::TargetFound,
                    "Heart"),
              1);
    std::vector<TrackerReport> reports;
    CameraFrame zero;
    tracker->process(zero, testCamera(), reports);
    CameraFrame wrongSize;
    wrongSize.width = 640;
    wrongSize.height = 480;
    // Claims 640 x 480, which is 307200 pixels, but holds 10; the tracker must count it as a frame
    // without the page and not read past the end.
    wrongSize.pixels.resize(10);
    tracker->process(wrongSize, testCamera(), reports);
    EXPECT_EQ(count(reports, TrackerReportKind::TargetLost, "Heart"), 1);
    EXPECT_TRUE(tracker->detectOnce(zero).name.empty());
}

TEST(PageQualityTest, APlainPageIsRefusedAndScoresLow) {
    PageImage blank;
    blank.name = "Blank";
    blank.width = 300;
    blank.height = 420;
    // One grey everywhere gives the tracker no detail to hold on to.
    blank.grey.assign(300 * 420, 240);
    std::vector<std::string> problems;
    // With its only page refused, learn() returns a null pointer and names the page in problems.
    EXPECT_FALSE(PageTracker::learn({blank}, {}, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("page \"Blank\" is too plain to track"), std::string::npos) << problems[0];
    // The limit has to separate the two: the blank page falls below it and a drawn page above.
    EXPECT_LT(measurePageQuality(blank).score, minimumPageQuality);
    EXPECT_GT(measurePageQuality(test::drawnPage("Heart", "heart")).score, minimumPageQuality);
}

}  // namespace
}  // namespace arbook::engine
