// `--part follow`: the time the tracker takes per 640x480 frame while it
// follows one page of the book, the frames drawn before the clock runs, so
// that a profiler run on this part sees the following alone.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/tracker_cv/synthetic_camera.hpp"
#include "tracker_figures_long.hpp"

namespace figures {

// The tracker is learnt once and kept for all the takes, so learning stays out of the times. If it
// cannot be learnt, the part ends without printing a figure.
void measureFollowing(const Book& book, const CameraIntrinsics& k, int scale, std::mt19937& rng) {
    TrackingSettings settings;
    std::vector<std::string> problems;
    auto tracker = PageTracker::learn(book.pages, settings, problems);
    if (!tracker) return;
    using clock = std::chrono::steady_clock;
    std::vector<double> follow;
    std::vector<TrackerReport> reports;
    constexpr int frames = 90;
    for (int s = 0; s < 8 * scale; ++s) {
        const PageImage& page = book.pages[rng() % book.pages.size()];
        const double w = page.widthMetres, h = w * page.height / page.width;
        const double width0 = std::uniform_real_distribution<double>(200, 400)(rng);
        // A page w metres wide looks fx * w / distance pixels wide when seen square on. Solved for
        // the distance: with fx 600, a 0.2 m page and width0 300, it is 0.4 m.
        const double distance = k.fx * w / width0;
        std::vector<CameraFrame> take;
        for (int f = 0; f < frames; ++f) {
            const double t = f / 30.0;
            SyntheticShot shot;
            // One seed serves a whole take, so the page's motion is what changes from frame to
            // frame.
            shot.seed = static_cast<std::uint32_t>(s * 7 + 1);
            shot.busyDesk = s % 2 == 0;
            shot.pages.push_back(
                {&page,
                 cornersForPose(static_cast<float>(w), static_cast<float>(h), 0.02 * std::sin(t * 2),
                                0.01 * std::cos(t * 3), distance * (1 + 0.1 * std::sin(t)),
                                20 + 8 * std::sin(t * 2.5), 5 * std::sin(t * 1.7), 8 * std::sin(t), k)});
            take.push_back(renderShot(shot));
        }
        for (int f = 0; f < frames; ++f) {
            const auto t0 = clock::now();
            reports.clear();
            tracker->process(take[static_cast<std::size_t>(f)], k, reports);
            const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
            // The first three frames, where the page must still be picked up, are left out. Each
            // take gives 87 times, 696 at scale 1.
            if (f >= 3) follow.push_back(ms);
        }
        // Untimed frames without a page part the takes, so the next one does not carry straight on
        // from this one's last pose.
        for (int f = 0; f < 8; ++f) {
            reports.clear();
            tracker->process(renderShot(SyntheticShot{}), k, reports);
        }
    }
    std::printf(
        "following one page of %zu, 640x480, 200-400 px wide: median %.2f ms, 95th percentile %.2f ms "
        "over %zu frames (every 10th also searches for more pages)\n",
        book.pages.size(), median(follow), percentile(follow, 0.95), follow.size());
}

}  // namespace figures
