// Measures the camera page tracker on synthetic camera frames of the demo
// book's pages and prints its figures: detection rates by page size, tilt,
// blur, cover and light; corner error; wrong pages; false detections on
// frames without a page of the database; found and lost latency; time per
// frame while following and while searching a 50-page database; virtual
// button press latency and false presses.
//
//   arbook_tracker_figures [--content DIR] [--scale K] [--write DIR] [--part NAME]
//
// --scale multiplies the number of frames of every measurement (default 1).
// --write also writes a few of the sequences as picture folders with their
// truth, for `arbook track`. Pin it to one core: taskset -c 3 arbook_tracker_figures
//
// Two long parts run only when named: `--part false-long` (10,000 frames
// without a page of the database) and `--part button-set` (100 presses and
// as many sequences without one, on six pages); see tracker_figures_long.hpp.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/ar/page_database.hpp"
#include "platform/render/png_image.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/tracker_cv/page_art.hpp"
#include "platform/tracker_cv/page_print_file.hpp"
#include "platform/tracker_cv/synthetic_camera.hpp"
#include "tracker_figures_long.hpp"
#include "tracker_figures_support.hpp"

using namespace arbook::engine;
namespace fs = std::filesystem;

namespace {

struct Rate {
    int tried = 0, hit = 0, wrong = 0;
    void add(bool h, bool w) {
        ++tried;
        hit += h ? 1 : 0;
        wrong += w ? 1 : 0;
    }
    std::string text() const {
        char b[96];
        std::snprintf(b, sizeof b, "%6.2f %% (%d/%d), wrong page %d", tried ? 100.0 * hit / tried : 0.0, hit,
                      tried, wrong);
        return b;
    }
};

}  // namespace

int main(int argc, char** argv) {
    fs::path content = ARBOOK_CONTENT_DIR;
    int scale = 1;
    std::optional<fs::path> write;
    std::string
        part;  // one measurement only: detection, sequences, false, speed, buttons, false-long, button-set
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--content" && i + 1 < argc)
            content = argv[++i];
        else if (a == "--scale" && i + 1 < argc)
            scale = std::max(1, std::atoi(argv[++i]));
        else if (a == "--write" && i + 1 < argc)
            write = argv[++i];
        else if (a == "--part" && i + 1 < argc)
            part = argv[++i];
        else {
            std::cerr
                << "usage: arbook_tracker_figures [--content DIR] [--scale K] [--write DIR] [--part NAME]\n";
            return 2;
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    figures::Book book;
    std::string error;
    if (!figures::loadBook(content, book, error)) {
        std::cerr << "arbook_tracker_figures: " << error << "\n";
        return 2;
    }
    figures::singleCore();
    std::printf("tracker figures on %zu demo pages, %u cores on this machine, measured on one thread\n",
                book.pages.size(), figures::cores());
    const CameraIntrinsics k = CameraIntrinsics::fromFieldOfView(640, 480);
    std::mt19937 rng(20261226);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };

    TrackingSettings settings;
    std::vector<std::string> problems;
    const auto learnStart = std::chrono::steady_clock::now();
    auto tracker = PageTracker::learn(book.pages, settings, problems);
    const double learnMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - learnStart).count();
    for (const auto& p : problems) std::printf("  learning: %s\n", p.c_str());
    if (!tracker) return 2;
    std::printf("learning the pages on one thread: %.0f ms per page\n", learnMs / book.pages.size());

    // Single frames: detection alone, by condition.
    struct Condition {
        std::string name;
        double minWidth, maxWidth, minTilt, maxTilt;
        double blur = 0, cover = 0, gain = 1, gradient = 0, noise = 2;
    };
    const std::vector<Condition> conditions = {
        {"120-160 px wide, tilt 0-45", 120, 160, 0, 45},
        {"160-240 px wide, tilt 0-45", 160, 240, 0, 45},
        {"240-480 px wide, tilt 0-45", 240, 480, 0, 45},
        {"200-400 px wide, tilt 60", 200, 400, 60, 60},
        {"160-200 px wide, tilt 60", 160, 200, 60, 60},
        {"200-400 px wide, blur sigma 2", 200, 400, 0, 30, 2.0},
        {"200-400 px wide, 30 % covered", 200, 400, 0, 30, 0, 0.3},
        {"200-400 px wide, dim, uneven light", 200, 400, 0, 30, 0, 0, 0.55, 0.4, 4},
    };
    std::vector<double> cornerErrors;
    const int perCondition = part.empty() || part == "detection" ? 60 * scale : 0;
    for (const auto& c : conditions) {
        Rate rate;
        for (int n = 0; n < perCondition; ++n) {
            const std::size_t which = rng() % book.pages.size();
            figures::Placement place = figures::randomPlacement(
                book.pages[which], k, uniform(c.minWidth, c.maxWidth), uniform(c.minTilt, c.maxTilt), rng);
            SyntheticShot shot;
            shot.pages.push_back({&book.pages[which], place.corners});
            shot.blurSigma = c.blur;
            shot.gain = c.gain;
            shot.gradient = c.gradient;
            shot.noiseSigma = c.noise;
            shot.seed = static_cast<std::uint32_t>(rng());
            shot.busyDesk = n % 3 == 0;
            if (c.cover > 0) shot.covers.push_back(figures::coverShare(place.corners, c.cover, rng));
            const SeenPage seen = tracker->detectOnce(renderShot(shot));
            const bool right = seen.name == book.pages[which].name;
            const double error = right ? figures::cornerError(seen.corners, place.corners) : 1e9;
            const bool hit = right && error < std::max(3.0, 0.02 * place.widthPx);
            rate.add(hit, !seen.name.empty() && !right);
            if (right && c.blur == 0 && c.cover == 0 && c.gain == 1) {
                for (std::size_t i = 0; i < 4; ++i)
                    cornerErrors.push_back(std::hypot(seen.corners[i].x - place.corners[i].x,
                                                      seen.corners[i].y - place.corners[i].y));
            }
        }
        if (perCondition > 0) std::printf("detection, %-36s %s\n", c.name.c_str(), rate.text().c_str());
    }
    if (perCondition > 0)
        std::printf("corner error on detection (sharp frames): median %.2f px, 95th percentile %.2f px\n",
                    figures::median(cornerErrors), figures::percentile(cornerErrors, 0.95));

    auto wanted = [&](const char* name) { return part.empty() || part == name; };
    if (wanted("sequences")) figures::measureSequences(book, *tracker, k, scale, rng, write);
    if (wanted("false")) figures::measureFalseDetections(book, k, scale, rng);
    if (wanted("speed")) figures::measureSpeed(book, k, scale, rng);
    if (wanted("buttons")) figures::measureButtons(book, k, scale, rng, write);
    if (part == "false-long") figures::measureLongFalseDetections(book, k, scale, rng, write);
    if (part == "button-set") figures::measureButtonSet(book, k, scale, rng, write);
    if (part == "follow") figures::measureFollowing(book, k, scale, rng);
    return 0;
}
