#pragma once
// The camera page tracker: it recognises the printed pages of a page
// database in camera frames, follows them from frame to frame, tells when a
// page is found and lost, gives its pose, and watches the virtual buttons
// printed on it for a hand covering them.
//
// This header stays free of OpenCV, so the app and the tests include it
// without the library's headers; everything that needs OpenCV lives in the
// module's sources.
//
// What one frame does:
//  1. every page followed so far is aligned to the new frame (optical flow
//     from the last frame, then the page image itself warped onto the frame
//     and matched to it, so no error piles up);
//  2. when pages are missing, the frame is searched for them (features
//     matched against every page at several scales, a homography by RANSAC,
//     checks on the inliers' spread and the corners' shape, then the page's
//     look compared with every page of the database, so that near-copies are
//     told apart or refused);
//  3. a page verified in `foundFrames` frames in a row is reported found, one
//     missed in `lostFrames` frames in a row lost; found pages are reported
//     with their pose every frame;
//  4. a virtual button whose printed area looks covered while its page is
//     followed well, fully in view and not tilted away, is pressed.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ar/tracker_backend.hpp"
#include "platform/camera/camera_frame.hpp"
#include "platform/camera/camera_settings.hpp"
#include "platform/core/math/rect.hpp"
#include "platform/render/fwd.hpp"

namespace arbook::engine {

class AssetDatabase;
class PageDatabase;

struct PagePoint {
    float x = 0, y = 0;
};
using PageCorners = std::array<PagePoint, 4>;  // top-left, top-right, bottom-right, bottom-left

// A page as the tracker learns it: its picture (grey, rows top to bottom).
struct PageImage {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> grey;
    float widthMetres = 0.21f;
    struct Button {
        std::string name;
        Rect rect;  // fractions of the page, from the top-left, y down
    };
    std::vector<Button> buttons;
};

// How well a page can be tracked, from 0 (blank) to 1.
struct PageQuality {
    std::string name;
    double score = 0;
    int features = 0;
    // The share of the page's area that holds features (cells of a grid).
    double spread = 0;
};
// A database larger than this is not learnt: it would take minutes and
// gigabytes, and matching would slow to a crawl.
inline constexpr std::size_t maxTrackedPages = 200;
// Below this score `arbook check` warns that a page is too plain to track.
inline constexpr double minimumPageQuality = 0.35;

struct SeenPage {
    std::string name;
    // Where the page's corners are in the frame, in frame pixels.
    PageCorners corners{};
    // Found: reported to the engine (verified `foundFrames` times, not lost since).
    bool found = false;
    // Aligned in this frame (a found page keeps its last corners while missed).
    bool seen = false;
    Vector3 position{};
    Quaternion rotation = Quaternion::identity();
};

struct ButtonState {
    std::string page, name;
    bool pressed = false;
};

class PageTracker {
public:
    ~PageTracker();
    PageTracker(const PageTracker&) = delete;
    PageTracker& operator=(const PageTracker&) = delete;

    // Learns the pages. A page too plain to give any features is left out,
    // with a line in `problems`; nullptr when no page could be learnt. Set
    // from another thread, `stop` ends the learning at its next page
    // (nullptr, with no problem told).
    static std::unique_ptr<PageTracker> learn(const std::vector<PageImage>& pages,
                                              const TrackingSettings& settings,
                                              std::vector<std::string>& problems,
                                              const std::atomic<bool>* stop = nullptr);

    // Reads the page images of a database through the asset database.
    static std::vector<PageImage> readPages(const PageDatabase& database, const AssetDatabase& assets,
                                            std::vector<std::string>& problems);

    // One frame: appends the reports for the engine (found with the pose for
    // every found page, lost, button pressed and released). A malformed or
    // empty frame counts as a frame without pages.
    void process(const CameraFrame& frame, const CameraIntrinsics& intrinsics,
                 std::vector<TrackerReport>& out);

    const std::vector<SeenPage>& pages() const;
    const std::vector<ButtonState>& buttons() const;
    std::vector<PageQuality> quality() const;
    std::size_t pageCount() const;

    // Detection alone, on one frame, as if nothing were followed: the page
    // and its corners, or an empty name. For measuring detection.
    SeenPage detectOnce(const CameraFrame& frame);

private:
    struct State;
    explicit PageTracker(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// How many threads OpenCV's own loops may use (1 to measure on one core).
void limitTrackerThreads(int threads);

// A page picture (RGBA rows, top to bottom) as the tracker learns it: grey,
// its transparent parts the paper's white. The page's size in metres and its
// buttons are left at their defaults.
PageImage pageImageOf(std::string name, const DecodedImage& picture);

// The quality of one page image without learning a whole database.
PageQuality measurePageQuality(const PageImage& page);

}  // namespace arbook::engine
