/*
 * Measures PageTracker on drawn frames whose true content is known, and prints the figures to
 * standard output. loadBook fills a Book with the real pages, near-copies that differ in their
 * figure and extra pages to make up the numbers; the measurements then pick pages from it. They
 * share one pattern: choose a pose at random, render a shot, pass it to process, compare the
 * reports or button states with the truth, and count. The random generator belongs to the caller
 * and is advanced throughout, so the order of the measurements decides which scenes they get.
 */
#include "tracker_figures_support.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/content_reading.hpp"
#include "platform/ar/page_database.hpp"
#include "platform/render/png_image.hpp"
#include "platform/synthetic_video/finger_over_button.hpp"
#include "platform/tracker_cv/page_art.hpp"
#include "platform/tracker_cv/page_print_file.hpp"
#include "platform/tracker_cv/synthetic_camera.hpp"

namespace figures {

namespace fs = std::filesystem;

namespace {

// Advances the shared generator, so an added or removed call changes the scenes drawn after it,
// even with the same start seed.
double uniform(std::mt19937& rng, double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng);
}

// Needs both flags, so a page that is only found or only seen gives null. The result points into
// what tracker.pages() gave, so read it before the next process call.
const SeenPage* seenPage(const PageTracker& tracker, const std::string& name) {
    for (const auto& p : tracker.pages())
        if (p.name == name && p.found && p.seen) return &p;
    return nullptr;
}

// Writes a sequence as numbered pictures with one truth line per frame.
struct SequenceWriter {
    fs::path folder;
    std::ofstream truth;
    // Numbers the picture and its truth line alike; add raises it once both are written, which
    // keeps the two in step.
    int frame = 0;
    SequenceWriter(const fs::path& root, const std::string& name) : folder(root / name) {
        // Creates root as well when it is missing. The truth file lies in root beside the folder,
        // so this has to come before the open.
        fs::create_directories(folder);
        truth.open(root / (name + ".truth.jsonl"));
    }
    // Null corners mean that the frame shows no page: the truth line then has an empty target list
    // and page is not used.
    void add(const CameraFrame& f, const std::string& page, const PageCorners* corners, bool pressed) {
        DecodedImage image;
        image.width = f.width;
        image.height = f.height;
        image.rgba.resize(static_cast<std::size_t>(f.width) * f.height * 4);
        for (std::size_t i = 0; i < static_cast<std::size_t>(f.width) * f.height; ++i) {
            // A frame without three channels gives its first channel to red, green and blue alike.
            // With one channel, pixel 5 is read from byte 5 and written to bytes 20 to 22, with
            // the opaque alpha in byte 23. Rows are taken to follow each other without padding.
            for (int c = 0; c < 3; ++c)
                image.rgba[i * 4 + c] = f.pixels[i * f.channels + (f.channels == 3 ? c : 0)];
            image.rgba[i * 4 + 3] = 255;
        }
        std::vector<std::uint8_t> png;
        std::string error;
        encodePng(image, png, error);
        char name[32];
        // Padded with zeros so that sorting by name gives the order in time: frame 7 becomes
        // 00007.png.
        std::snprintf(name, sizeof name, "%05d.png", frame);
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), png.size());
        // One JSON object per line, so the truth can be read line by line in step with the
        // pictures.
        truth << "{\"frame\": " << frame << ", \"targets\": [";
        if (corners) {
            truth << "{\"name\": \"" << page << "\", \"corners\": [";
            for (int i = 0; i < 4; ++i)
                truth << (i ? ", " : "") << "[" << (*corners)[i].x << ", " << (*corners)[i].y << "]";
            truth << "]}";
        }
        truth << "], \"pressed\": " << (pressed ? "true" : "false") << "}\n";
        ++frame;
    }
};

}  // namespace

// With like, the page takes over its width in metres and its buttons. A near-copy needs that width
// to appear at the same size as its model, as poses are computed from metres and not from picture
// pixels.
PageImage greyPage(const std::string& name, const DecodedImage& image, const PageImage* like) {
    PageImage page = pageImageOf(name, image);
    if (like) {
        page.widthMetres = like->widthMetres;
        page.buttons = like->buttons;
    }
    return page;
}

// Takes a copy, so sorting leaves the caller's list in its order. An even count gives the upper of
// the two middle values: 1, 2, 3, 4 gives 3. An empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
// p is a share from 0 to 1. Ten values with p = 0.95 give index 9, the largest; the min keeps p =
// 1 from reading past the end.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))];
}

// Returns false when the database does not load, holds no readable pages, or the print file does
// not parse. The book may be partly filled by then, so use it only after true.
bool loadBook(const fs::path& content, Book& book, std::string& error) {
    std::ostringstream quiet;
    arbook::runner::ContentReadingHost reading(content, quiet);
    auto database = reading.assets().load<PageDatabase>("ar/book.pages", error);
    if (!database) return false;
    std::vector<std::string> problems;
    book.pages = PageTracker::readPages(*database, reading.assets(), problems);
    if (book.pages.empty()) {
        error = "no pages in " + content.string();
        return false;
    }
    std::string text;
    {
        std::ifstream in(content / "ar/page_print.json");
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    auto look = parsePagePrintFile(text, error);
    if (!look) return false;
    const auto arts = pageArtFor(*database, *look);
    book.arts = arts;
    const char* figures[] = {"heart", "lungs",   "eye",     "thermometer", "water",
                             "cells", "volcano", "circuit", "machine",     "moon"};
    for (std::size_t i = 0; i < arts.size(); ++i) {
        // Takes the figure at i modulo 10, or the one three places on if the page already has that
        // one: page 1 with "lungs" gets "water". The ten names differ, so the copy's figure is
        // never the page's own.
        PageArt copy = arts[i];
        // Same title, text and layout; only the figure differs.
        copy.figure = copy.figure == figures[i % 10] ? figures[(i + 3) % 10] : figures[i % 10];
        // Pairs arts[i] with book.pages[i] by index alone, so both must have the same order, and
        // arts must not be the longer one.
        book.nearCopies.push_back(greyPage(arts[i].name, drawPage(copy, 1000), &book.pages[i]));
    }
    // Fills up to 50 pages in total: 12 real pages get 38 extra ones, and 50 or more get none.
    // Layouts are reused in turn, while the text comes from another place in the list: with ten
    // arts, extra 0 has the layout of art 0 and the text of art 3.
    for (int i = 0; book.pages.size() + book.extra.size() < 50; ++i) {
        PageArt extra = arts[static_cast<std::size_t>(i) % arts.size()];
        extra.name = "Extra" + std::to_string(i);
        extra.title = "Extra page " + std::to_string(i);
        extra.figure = "extra" + std::to_string(i);
        extra.text = arts[(static_cast<std::size_t>(i) * 7 + 3) % arts.size()].text;
        extra.buttons.clear();
        book.extra.push_back(greyPage(extra.name, drawPage(extra, 1000), nullptr));
    }
    return true;
}

// measureSpeed prints "on one core" but does not set the limit itself, so call this before it.
void singleCore() { limitTrackerThreads(1); }
// The standard library may return 0 here when the number is not known.
unsigned cores() { return std::thread::hardware_concurrency(); }

// Draws poses until all four corners lie in the picture, at most 60 times. If none fits, the last
// one is returned, so a large page may stick out of the frame. widthPx is the width the page would
// have when facing the camera; tilt and turn change what is really seen.
Placement randomPlacement(const PageImage& page, const CameraIntrinsics& k, double widthPx, double tilt,
                          std::mt19937& rng) {
    const double w = page.widthMetres, h = page.widthMetres * page.height / page.width;
    Placement best;
    for (int attempt = 0; attempt < 60; ++attempt) {
        // Pinhole camera: width in pixels = fx * metres / distance, solved for distance. With fx =
        // 600, a page 0.2 m wide is 300 px wide at 0.4 m.
        const double distance = k.fx * w / widthPx;
        const double sign = rng() % 2 ? 1 : -1;
        // The range is meant in pixels of a 640x480 picture, up to 224 px sideways and 120 px up
        // or down, and is turned into metres at this distance. Near and far pages thus spread
        // equally over the picture.
        const double x = uniform(rng, -0.35, 0.35) * distance * 640 / k.fx;
        const double y = uniform(rng, -0.25, 0.25) * distance * 480 / k.fy;
        Placement p;
        p.corners = cornersForPose(static_cast<float>(w), static_cast<float>(h), x, y, distance, sign * tilt,
                                   uniform(rng, -15, 15), uniform(rng, -25, 25), k);
        p.widthPx = widthPx;
        bool inside = true;
        for (const auto& c : p.corners)
            inside = inside && c.x > 4 && c.y > 4 && c.x < k.width - 5 && c.y < k.height - 5;
        best = p;
        if (inside) return p;
    }
    return best;
}

// Gives the four corners of a patch that hides the given share of the page from one side picked at
// random: a share of v for sides 0 and 1, of u for sides 2 and 3. It reaches 5 % past the page's
// edges so that no strip of the border stays visible.
PageCorners coverShare(const PageCorners& c, double share, std::mt19937& rng) {
    const int side = static_cast<int>(rng() % 4);
    auto at = [&](double u, double v) { return pointOnPage(c, u, v); };
    const double s = share;
    switch (side) {
        case 0:
            return {at(-0.05, -0.05), at(1.05, -0.05), at(1.05, s), at(-0.05, s)};
        case 1:
            // The far side counts from 1: a share of 0.3 covers v from 0.7 to 1.05.
            return {at(-0.05, 1 - s), at(1.05, 1 - s), at(1.05, 1.05), at(-0.05, 1.05)};
        case 2:
            return {at(-0.05, -0.05), at(s, -0.05), at(s, 1.05), at(-0.05, 1.05)};
        default:
            return {at(1 - s, -0.05), at(1.05, -0.05), at(1.05, 1.05), at(1 - s, 1.05)};
    }
}

// Mean distance of corners with the same index. The order counts: the same outline starting at
// another corner gives a large error, so a page recognised the wrong way round does not pass as
// right.
double cornerError(const PageCorners& a, const PageCorners& b) {
    double sum = 0;
    for (std::size_t i = 0; i < 4; ++i) sum += std::hypot(a[i].x - b[i].x, a[i].y - b[i].y);
    return sum / 4;
}

// The tracker comes from the caller and is kept from one sequence to the next; the frames without
// a page at both ends give it time to lose the last one. scale must be at least 1, as the worst
// latencies are read from lists that would otherwise be empty.
void measureSequences(const Book& book, PageTracker& tracker, const CameraIntrinsics& k, int scale,
                      std::mt19937& rng, const std::optional<fs::path>& write) {
    std::vector<double> foundLatency, lostLatency, errors;
    int visible = 0, tracked = 0, wrong = 0;
    const int sequences = 16 * scale;
    for (int s = 0; s < sequences; ++s) {
        const PageImage& page = book.pages[rng() % book.pages.size()];
        const double w = page.widthMetres, h = w * page.height / page.width;
        // The swing below adds up to 8 degrees to tilt0, which gives the 0 to 48 in the printed
        // line.
        const double width0 = uniform(rng, 160, 360), tilt0 = uniform(rng, 0, 40);
        const double distance = k.fx * w / width0;
        const double x0 = uniform(rng, -0.05, 0.05), y0 = uniform(rng, -0.03, 0.03);
        const double phase = uniform(rng, 0, 6.28);
        std::optional<SequenceWriter> out;
        if (write && s < 2) out.emplace(*write, "moving_" + std::to_string(s));
        int firstFound = -1, lostAt = -1;
        // Five frames without the page, 40 with it (5 to 44), then 12 without it, in which its
        // loss must be reported.
        const int appear = 5, leave = 45, end = 57;
        std::vector<TrackerReport> reports;
        for (int f = 0; f < end; ++f) {
            SyntheticShot shot;
            shot.seed = static_cast<std::uint32_t>(s * 1000 + 7);  // the desk stays, the noise changes
            shot.noiseSigma = 2;
            PageCorners truth{};
            const bool shown = f >= appear && f < leave;
            if (shown) {
                // Time in seconds at 30 frames per second, from 0 to 1.3. The tilt is greatest
                // near frame 24, where t * 2.5 is about a quarter turn, and the distance grows by
                // up to 15 %, which shrinks a 360 px page to about 313 px.
                const double t = (f - appear) / 30.0;
                truth = cornersForPose(
                    static_cast<float>(w), static_cast<float>(h), x0 + 0.03 * std::sin(t * 2 + phase),
                    y0 + 0.02 * std::cos(t * 3), distance * (1 + 0.15 * std::sin(t * 1.5)),
                    tilt0 + 8 * std::sin(t * 2.5), 6 * std::sin(t * 1.7), 10 * std::sin(t + phase), k);
                shot.pages.push_back({&page, truth});
            }
            CameraFrame frame = renderShot(shot);
            frame.index = f;
            reports.clear();
            tracker.process(frame, k, reports);
            for (const auto& r : reports) {
                // Keeps the first report only. A loss while the page is still shown is not counted
                // as a latency; it lowers the share of tracked frames instead.
                if (r.kind == TrackerReportKind::TargetFound && r.name == page.name && firstFound < 0 &&
                    shown)
                    firstFound = f;
                if (r.kind == TrackerReportKind::TargetFound && r.name != page.name) ++wrong;
                if (r.kind == TrackerReportKind::TargetLost && r.name == page.name && f >= leave &&
                    lostAt < 0)
                    lostAt = f;
            }
            if (out) out->add(frame, page.name, shown ? &truth : nullptr, false);
            if (shown) {
                ++visible;
                if (const SeenPage* p = seenPage(tracker, page.name)) {
                    const double e = cornerError(p->corners, truth);
                    // The allowed mean error grows with the page: 3.2 px at a width of 160 and 7.2
                    // px at 360. At these widths the 2 % decides, not the floor of 3 px.
                    if (e < std::max(3.0, 0.02 * width0)) ++tracked;
                    // Goes in per corner, and also for frames over the limit above, so bad fits
                    // show in the 95th percentile. Frames in which the page is not seen add
                    // nothing.
                    for (std::size_t i = 0; i < 4; ++i)
                        errors.push_back(
                            std::hypot(p->corners[i].x - truth[i].x, p->corners[i].y - truth[i].y));
                }
            }
        }
        // Counts the first possible frame as 1: found in frame 5 gives 1, in frame 6 gives 2. 99
        // stands for never and stays in the list, so misses raise the median and the worst value.
        foundLatency.push_back(firstFound < 0 ? 99 : firstFound - appear + 1);
        lostLatency.push_back(lostAt < 0 ? 99 : lostAt - leave + 1);
    }
    int foundOk = 0, lostOk = 0;
    for (double v : foundLatency) foundOk += v <= 2 ? 1 : 0;
    // At most 5 means a loss reported by frame 49, as the page is gone from frame 45 on.
    for (double v : lostLatency) lostOk += v <= 5 ? 1 : 0;
    std::printf("sequences: %d moving pages (160-360 px, tilt 0-48), %d frames with a page\n", sequences,
                visible);
    std::printf("  reported with the right corners: %.2f %% of frames with a page; wrong page reports: %d\n",
                100.0 * tracked / std::max(1, visible), wrong);
    std::printf("  corner error while following: median %.2f px, 95th percentile %.2f px\n", median(errors),
                percentile(errors, 0.95));
    std::printf("  found after %.0f frames (median; worst %.0f), within 2 frames in %d/%d\n",
                median(foundLatency), *std::max_element(foundLatency.begin(), foundLatency.end()), foundOk,
                sequences);
    std::printf("  lost after %.0f frames (median; worst %.0f), within 5 frames in %d/%d\n",
                median(lostLatency), *std::max_element(lostLatency.begin(), lostLatency.end()), lostOk,
                sequences);
}

void measureFalseDetections(const Book& book, const CameraIntrinsics& k, int scale, std::mt19937& rng) {
    TrackingSettings settings;
    std::vector<std::string> problems;
    // Learns the real pages only. The near-copies stay unknown to it, so whatever page it finds
    // below is a false one.
    auto tracker = PageTracker::learn(book.pages, settings, problems);
    int frames = 0, falseFound = 0, falseSingle = 0;
    std::vector<TrackerReport> reports;
    const int sequences = 20 * scale;
    for (int s = 0; s < sequences; ++s) {
        // Half the sequences: a busy desk alone; half: a near-copy of a page.
        const bool copy = s % 2 == 1;
        // Page and placement are drawn for the sequences with a bare desk too, so both kinds take
        // the same steps before their frames.
        const PageImage& page = book.nearCopies[rng() % book.nearCopies.size()];
        const Placement place = randomPlacement(page, k, uniform(rng, 180, 400), uniform(rng, 0, 40), rng);
        for (int f = 0; f < 40; ++f) {
            SyntheticShot shot;
            shot.seed = static_cast<std::uint32_t>(rng());
            shot.busyDesk = true;
            if (copy) {
                PageCorners moved = place.corners;
                // Drifts 0.7 px per frame, 27.3 px by the last one, so that the copy moves as a
                // page before a camera would.
                for (auto& c : moved) c.x += static_cast<float>(f * 0.7);
                shot.pages.push_back({&page, moved});
            }
            const CameraFrame frame = renderShot(shot);
            reports.clear();
            tracker->process(frame, k, reports);
            for (const auto& r : reports) falseFound += r.kind == TrackerReportKind::TargetFound ? 1 : 0;
            // Tries the detection from a single frame on every fourth frame, ten times per
            // sequence; this is why the printed total is frames / 4. An empty name means that
            // nothing was detected.
            if (f % 4 == 0 && !tracker->detectOnce(frame).name.empty()) ++falseSingle;
            ++frames;
        }
    }
    std::printf("false detections on %d frames without a page of the database (busy desks, near-copies):\n",
                frames);
    std::printf(
        "  frames reported with a page: %d (%.2f per 10,000 frames); single-frame detections: %d of %d\n",
        falseFound, 10000.0 * falseFound / std::max(1, frames), falseSingle, frames / 4);
}

void measureSpeed(const Book& book, const CameraIntrinsics& k, int scale, std::mt19937& rng) {
    // Real and extra pages together, so that the search has a database of at least 50 pages. Only
    // real pages are shown to the camera.
    std::vector<PageImage> fifty = book.pages;
    fifty.insert(fifty.end(), book.extra.begin(), book.extra.end());
    TrackingSettings settings;
    std::vector<std::string> problems;
    auto tracker = PageTracker::learn(fifty, settings, problems);
    std::vector<double> search, follow;
    std::vector<TrackerReport> reports;
    using clock = std::chrono::steady_clock;
    for (int s = 0; s < 6 * scale; ++s) {
        const PageImage& page = book.pages[rng() % book.pages.size()];
        const Placement place = randomPlacement(page, k, uniform(rng, 200, 400), uniform(rng, 0, 30), rng);
        // Frames without the page: every one is searched.
        for (int f = 0; f < 10; ++f) {
            SyntheticShot shot;
            shot.seed = static_cast<std::uint32_t>(rng());
            shot.busyDesk = f % 2 == 0;
            const CameraFrame frame = renderShot(shot);
            // The clock starts after the rendering, which would otherwise be part of the tracker's
            // time.
            const auto t0 = clock::now();
            reports.clear();
            tracker->process(frame, k, reports);
            search.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
        }
        for (int f = 0; f < 30; ++f) {
            SyntheticShot shot;
            // One seed for the whole sequence, as the page is to be followed before a steady desk;
            // only the page moves, by 0.8 px per frame.
            shot.seed = static_cast<std::uint32_t>(s);
            PageCorners moved = place.corners;
            for (auto& c : moved) c.x += static_cast<float>(f * 0.8);
            shot.pages.push_back({&page, moved});
            const CameraFrame frame = renderShot(shot);
            const auto t0 = clock::now();
            reports.clear();
            tracker->process(frame, k, reports);
            const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
            // Frame 0 still has to search for the page. Frames 1 and 2 go into neither list, as
            // the following is just starting; frames 3 to 29 give 27 times per sequence.
            if (f == 0)
                search.push_back(ms);  // the frame that finds it
            else if (f > 2)
                follow.push_back(ms);
        }
    }
    std::printf("time per 640x480 frame on one core, %zu pages in the database:\n", fifty.size());
    std::printf("  searching: median %.1f ms, 95th percentile %.1f ms\n", median(search),
                percentile(search, 0.95));
    std::printf(
        "  following one page: median %.1f ms, 95th percentile %.1f ms (every %dth frame also searches for "
        "more pages)\n",
        median(follow), percentile(follow, 0.95), 10);
}

void measureButtons(const Book& book, const CameraIntrinsics& k, int scale, std::mt19937& rng,
                    const std::optional<fs::path>& write) {
    // The loop does not stop at a match, so the last page with a button is used, and of that page
    // the first button.
    const PageImage* lungs = nullptr;
    for (const auto& p : book.pages)
        if (!p.buttons.empty()) lungs = &p;
    if (!lungs) {
        std::printf("buttons: no page with a virtual button\n");
        return;
    }
    TrackingSettings settings;
    std::vector<std::string> problems;
    auto tracker = PageTracker::learn(book.pages, settings, problems);
    const auto& button = lungs->buttons.front();
    int presses = 0, seenInTime = 0, falseFrames = 0, quietFrames = 0;
    std::vector<double> latency;
    std::vector<TrackerReport> reports;
    const double w = lungs->widthMetres, h = w * lungs->height / lungs->width;
    for (int s = 0; s < 16 * scale; ++s) {
        // Kinds: 0 press, 1 a finger elsewhere, 2 tilting away to 75, 3 leaving the frame.
        const int kind = s % 4;
        const double width0 = uniform(rng, 260, 420), tilt0 = uniform(rng, 0, 30);
        const double distance = k.fx * w / width0;
        std::optional<SequenceWriter> out;
        // The first four sequences are one of each kind, so the written pictures show every case
        // once.
        if (write && s < 4) out.emplace(*write, "button_" + std::to_string(s));
        int pressStart = -1, pressSeen = -1;
        for (int f = 0; f < 50; ++f) {
            double tilt = tilt0, x = 0.0;
            // Tilts 4 degrees more per frame from frame 16 on, up to 78: from 10 degrees it gets
            // there in frame 32.
            if (kind == 2 && f > 15) tilt = std::min(78.0, tilt0 + (f - 15) * 4.0);
            // Slides 12 mm further per frame, about 0.41 m by frame 49.
            if (kind == 3 && f > 15) x = (f - 15) * 0.012;
            const PageCorners corners =
                cornersForPose(static_cast<float>(w), static_cast<float>(h), x, 0.0, distance, tilt,
                               3 * std::sin(f * 0.2), 4 * std::sin(f * 0.1), k);
            SyntheticShot shot;
            shot.seed = static_cast<std::uint32_t>(s * 31 + 5);
            shot.pages.push_back({lungs, corners});
            bool covering = false;
            if ((kind == 0 || kind == 1) && f >= 15 && f < 35) {
                // The finger slides in from the side over three frames.
                const double in = std::min(1.0, (f - 14) / 3.0);
                // The share is 1/3 in frame 15, 2/3 in frame 16 and 1 from frame 17 on, so
                // covering starts at 17. Kind 1 moves the finger in the same way but aims it
                // elsewhere, which must not count as a press.
                shot.finger = kind == 0 ? fingerOverButton(corners, button.rect, in)
                                        : fingerAt(corners, button.rect, 0.3, 0.75, in);
                covering = kind == 0 && in >= 1.0;
            }
            const CameraFrame frame = renderShot(shot);
            reports.clear();
            tracker->process(frame, k, reports);
            bool pressed = false;
            // A pressed button on any page counts, so a wrong page with a button would show up as
            // a false press too.
            for (const auto& b : tracker->buttons()) pressed = pressed || b.pressed;
            if (covering && pressStart < 0) pressStart = f;
            // The latency runs from the first fully covered frame. A press reported while the
            // finger still slides in counts only if it holds until then.
            if (kind == 0 && pressed && pressSeen < 0 && pressStart >= 0) pressSeen = f;
            // Starts with the sliding finger, two frames before covering does, so an early press
            // in frames 15 and 16 is not taken for a false one.
            const bool truth = kind == 0 && f >= 15 && f < 35;
            if (!truth) {
                ++quietFrames;
                // Frames 35 to 37 after a press are forgiven but still count as quiet, so they
                // lower the printed share slightly.
                falseFrames +=
                    pressed && !(kind == 0 && f >= 35 && f < 38) ? 1 : 0;  // a release takes frames too
            }
            if (out) out->add(frame, lungs->name, &corners, covering);
        }
        if (kind == 0) {
            ++presses;
            // Covered from frame 17 and seen in frame 19 gives 3, just in time; 99 stands for a
            // press never seen.
            const double l = pressSeen < 0 ? 99 : pressSeen - pressStart + 1;
            latency.push_back(l);
            seenInTime += l <= 3 ? 1 : 0;
        }
        // Each sequence starts afresh.
        for (int f = 0; f < 8; ++f) {
            // The tracker is not built anew: eight frames without a page let it drop the page and
            // its button state. They count in none of the figures.
            SyntheticShot empty;
            reports.clear();
            tracker->process(renderShot(empty), k, reports);
        }
    }
    std::printf("virtual buttons (%s on %s, 260-420 px wide pages):\n", button.name.c_str(),
                lungs->name.c_str());
    std::printf("  presses seen within 3 frames: %d/%d (%.1f %%), median latency %.0f frames\n", seenInTime,
                presses, 100.0 * seenInTime / std::max(1, presses), median(latency));
    std::printf(
        "  false presses: %d of %d frames without a press (%.2f %%; fingers elsewhere, tilting to 78, "
        "leaving)\n",
        falseFrames, quietFrames, 100.0 * falseFrames / std::max(1, quietFrames));
}

}  // namespace figures
