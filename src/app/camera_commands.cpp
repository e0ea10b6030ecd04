/*
 * Carries page databases from a content folder to the page tracker, to print pictures and to
 * quality reports. The content-wide functions start from pageDatabasesOf, whose sorted list fixes
 * the order of pages, while trackCamera takes a single database and works out its content folder.
 * Page images are read first, since the tracker and the simulated cameras are both built from
 * them. Commands report on `err` and return an exit code; installCameraTracker instead gives up
 * quietly enough for the run to go on.
 */
#include "app/camera_commands.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <thread>

#include "app/content_reading.hpp"
#include "app/run_command.hpp"
#include "platform/ar/object_tracker.hpp"
#include "platform/ar/page_database.hpp"
#include "platform/ar_view/ar_camera_view.hpp"
#include "platform/ar_view/scene_pages_tracker.hpp"
#include "platform/render/png_image.hpp"
#include "platform/synthetic_video/desk_camera_source.hpp"
#include "platform/synthetic_video/desk_tour.hpp"
#include "platform/synthetic_video/page_colours.hpp"
#include "platform/tracker_cv/camera_capture.hpp"
#include "platform/tracker_cv/page_print_file.hpp"
#include "platform/tracker_cv/page_tracker.hpp"
#include "platform/tracker_cv/tracking_overlay.hpp"
#include "platform/window/frame_window.hpp"

namespace arbook::runner {

namespace {

namespace fs = std::filesystem;

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The content folder a page database belongs to: the nearest folder above
// it that holds a build.json, else the folder above the file's own.
fs::path contentFolderOf(const fs::path& pages) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(pages, ec);
    // A root folder is its own parent, so without the break the climb would never end. When no
    // build.json turns up, /books/a/ar/x.pages gives /books/a.
    for (fs::path dir = absolute.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / "build.json", ec)) return dir;
        if (dir == dir.root_path()) break;
    }
    return absolute.parent_path().parent_path();
}

// Sets `error` only when the file cannot be opened; an empty file gives an empty string, not
// nullopt.
std::optional<std::string> readText(const fs::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives forward slashes on each platform, the form in which asset paths are passed to load. If the
// path cannot be worked out, the result is empty rather than an exception.
std::string relativeTo(const fs::path& path, const fs::path& base) {
    std::error_code ec;
    return fs::relative(path, base, ec).generic_string();
}

}  // namespace

// Expects tightly packed pixels, as it walks the bytes without regard to rows. Three channels are
// copied in their order; otherwise the first byte of a pixel is repeated, so a grey 90 becomes 90,
// 90, 90, 255. Encoding comes before the file is opened, so a picture that cannot be encoded
// leaves an existing file untouched.
bool writeFramePng(const engine::CameraFrame& frame, const fs::path& file, std::string& error) {
    engine::DecodedImage image;
    image.width = frame.width;
    image.height = frame.height;
    image.rgba.reserve(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4);
    const std::size_t step = static_cast<std::size_t>(frame.channels);
    for (std::size_t i = 0; i < frame.pixels.size(); i += step) {
        const std::uint8_t r = frame.pixels[i];
        image.rgba.insert(image.rgba.end(),
                          {r, step == 3 ? frame.pixels[i + 1] : r, step == 3 ? frame.pixels[i + 2] : r, 255});
    }
    std::vector<std::uint8_t> png;
    if (!engine::encodePng(image, png, error)) return false;
    std::ofstream outFile(file, std::ios::binary | std::ios::trunc);
    outFile.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // One check covers both a failed open and a failed write, as either leaves the stream in a
    // failed state.
    if (!outFile) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::vector<fs::path> pageDatabasesOf(const fs::path& content) {
    std::vector<fs::path> out;
    std::error_code ec;
    // The error_code forms are used throughout, so a missing or unreadable folder ends the walk
    // instead of throwing, and what was found up to then is returned.
    for (auto it = fs::recursive_directory_iterator(content, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".pages") out.push_back(it->path());
    // Directory order is unspecified; sorting gives pages the same order, and so the same indexes,
    // on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// A database that does not load is passed over without an entry in `problems`, which receives what
// readPages has to say about the others.
std::vector<engine::PageImage> contentPageImages(engine::AssetDatabase& assets,
                                                 std::vector<std::string>& problems) {
    std::vector<engine::PageImage> images;
    for (const fs::path& pagesFile : pageDatabasesOf(assets.contentRoot())) {
        std::string error;
        auto database = assets.load<engine::PageDatabase>(relativeTo(pagesFile, assets.contentRoot()), error);
        if (!database) continue;
        auto more = engine::PageTracker::readPages(*database, assets, problems);
        images.insert(images.end(), std::make_move_iterator(more.begin()),
                      std::make_move_iterator(more.end()));
    }
    return images;
}

// The result runs parallel to `images`: entry i is the colour of images[i]. Each database is asked
// about the whole list, and its answer fills only entries that are still empty, so the first
// database to supply a picture wins.
std::vector<std::vector<std::uint8_t>> contentPageColours(engine::AssetDatabase& assets,
                                                          const std::vector<engine::PageImage>& images) {
    std::vector<std::vector<std::uint8_t>> colours(images.size());
    for (const fs::path& pagesFile : pageDatabasesOf(assets.contentRoot())) {
        std::string error;
        auto database = assets.load<engine::PageDatabase>(relativeTo(pagesFile, assets.contentRoot()), error);
        if (!database) continue;
        auto more = engine::readPageColours(images, *database, assets);
        for (std::size_t i = 0; i < images.size(); ++i)
            if (colours[i].empty()) colours[i] = std::move(more[i]);
    }
    return colours;
}

// Setting the backend is the last step, so each early return through `off` leaves the object
// tracker with the backend it had.
void installCameraTracker(engine::World& world, engine::AssetDatabase& assets, const std::string& camera,
                          const std::optional<fs::path>& settingsFile,
                          engine::ScenePagesTracker::Learning learning, std::ostream& err) {
    auto off = [&](const std::string& why) {
        err << "arbook: camera tracking is off: " << why << "; pages come and go only as the session says\n";
    };
    engine::CameraSettings settings;
    std::string error;
    if (settingsFile) {
        auto text = readText(*settingsFile, error);
        // If the file could not be read, `error` already holds the reason from readText and
        // parsing is skipped, so one check serves both failures.
        auto parsed = text ? engine::parseCameraSettings(*text, error) : std::nullopt;
        if (!parsed) return off(settingsFile->string() + ": " + error);
        settings = *parsed;
    }
    std::vector<std::string> problems;
    std::vector<engine::PageImage> images = contentPageImages(assets, problems);
    for (const auto& problem : problems) err << "arbook: " << problem << "\n";
    if (images.empty()) return off("the content has no page to look for");
    // Checked before the camera is opened: a book with too many pages is turned down without
    // touching the device. Exactly maxTrackedPages pages are still accepted.
    if (images.size() > engine::maxTrackedPages)
        return off("the page databases hold " + std::to_string(images.size()) + " pages, more than the " +
                   std::to_string(engine::maxTrackedPages) + " the tracker can learn");
    // The simulated desk needs the page images as well, so it has to be built before they are
    // moved into the backend below.
    std::unique_ptr<engine::FrameSource> source;
    if (camera == "sim")
        source = std::make_unique<engine::DeskCameraSource>(images, contentPageColours(assets, images));
    else
        source = engine::CameraCapture::open(camera, error);
    if (!source) return off(error);
    // The pages are learnt as the open scenes name them, when an AR view opens.
    auto backend =
        std::make_shared<engine::ScenePagesTracker>(std::move(source), std::move(images), settings, learning);
    // The two callbacks hold this plain pointer, which is good only while the backend lives; the
    // view receives the shared pointer along with them. The frame callback returns a reference to
    // the backend's own last frame, not a copy.
    const engine::ScenePagesTracker* seen = backend.get();
    world.service<engine::ObjectTracker>().setBackend(std::make_shared<engine::ArCameraView>(
        backend, [seen]() -> const engine::CameraFrame& { return seen->lastFrame(); },
        [seen](int width, int height) { return seen->settings().intrinsicsFor(width, height); }));
}

// Settings, pages, camera and outputs are made ready in that order, and a failure in any of them
// but the window ends the command before the first frame is read.
int trackCamera(const TrackOptions& options, std::ostream& out, std::ostream& err) {
    engine::CameraSettings settings;
    if (options.settings) {
        std::string error;
        auto text = readText(*options.settings, error);
        auto parsed = text ? engine::parseCameraSettings(*text, error) : std::nullopt;
        if (!parsed) {
            err << "arbook: " << options.settings->string() << ": " << error << "\n";
            return exitError;
        }
        settings = *parsed;
    }
    const fs::path content = contentFolderOf(options.pages);
    ContentReadingHost reading(content, err);
    std::string error;
    // The folder from contentFolderOf is absolute, so the pages path is made absolute too before
    // one is taken relative to the other.
    auto database =
        reading.assets().load<engine::PageDatabase>(relativeTo(fs::absolute(options.pages), content), error);
    if (!database) {
        err << "arbook: " << options.pages.string() << ": " << error << "\n";
        return exitError;
    }
    std::vector<std::string> problems;
    auto images = engine::PageTracker::readPages(*database, reading.assets(), problems);
    auto tracker = engine::PageTracker::learn(images, settings.tracking, problems);
    // Printed before the tracker is tested, so the reasons for the single pages stand above the
    // message that none can be tracked.
    for (const auto& problem : problems) err << "arbook: " << problem << "\n";
    if (!tracker) {
        err << "arbook: no page of " << options.pages.string() << " can be tracked\n";
        return exitError;
    }
    // `sim` tours the simulated desk on its own, as nothing moves it here.
    std::unique_ptr<engine::FrameSource> camera;
    bool live = false;
    if (options.camera == "sim") {
        camera = std::make_unique<engine::DeskTourSource>(
            images, engine::readPageColours(images, *database, reading.assets()));
    } else {
        auto capture = engine::CameraCapture::open(options.camera, error);
        if (!capture) {
            err << "arbook: " << error << "\n";
            return exitError;
        }
        // Must be read before the move, which leaves `capture` empty. The simulated tour keeps
        // false and is therefore paced like a recording.
        live = capture->live();
        camera = std::move(capture);
    }
    std::ofstream file;
    if (options.out) {
        file.open(*options.out, std::ios::out | std::ios::trunc);
        if (!file) {
            err << "arbook: cannot write " << options.out->string() << "\n";
            return exitError;
        }
    }
    // `file` is declared outside the branch above because this reference may point to it until the
    // function ends.
    std::ostream& lines = options.out ? static_cast<std::ostream&>(file) : out;
    std::unique_ptr<engine::FrameWindow> window;
    if (options.show) {
        window = engine::FrameWindow::open(
            "arbook track: " + camera->name(), 960, 720,
            "run it under xvfb-run, or use --out FILE.jsonl for the results and --pictures DIR for the "
            "frames with what was found drawn on them; tracking without a window",
            error);
        // No window is not fatal: `window` stays null, the reason is printed and tracking goes on
        // without it.
        if (!window) err << "arbook: track --show: " << error << "\n";
    }
    if (options.pictures) {
        std::error_code ec;
        fs::create_directories(*options.pictures, ec);
        if (!fs::is_directory(*options.pictures, ec)) {
            err << "arbook: cannot make the folder " << options.pictures->string() << "\n";
            return exitError;
        }
    }
    auto shownAt = std::chrono::steady_clock::now();

    std::int64_t frames = 0;
    std::vector<engine::TrackerReport> reports;
    // The loop ends when the source has no further frame, whether it ran out or failed; problem()
    // tells the two apart afterwards.
    while (auto frame = camera->latest()) {
        reports.clear();
        // Timed around process alone, so the reported ms leave out fetching the frame, drawing and
        // writing.
        const auto started = std::chrono::steady_clock::now();
        tracker->process(*frame, settings.intrinsicsFor(frame->width, frame->height), reports);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        // A frame's record is built in a stream of its own, which keeps the two-decimal format off
        // the caller's stream and hands the record over as one complete line.
        std::ostringstream line;
        line << std::fixed << std::setprecision(2);
        line << "{\"sequence\": " << jsonString(camera->name()) << ", \"frame\": " << frame->index
             << ", \"targets\": [";
        bool first = true;
        for (const auto& page : tracker->pages()) {
            // A page needs both flags to be listed; a frame without such a page still gets its
            // line, with an empty list of targets.
            if (!page.found || !page.seen) continue;
            line << (first ? "" : ", ") << "{\"name\": " << jsonString(page.name) << ", \"corners\": [";
            for (std::size_t c = 0; c < 4; ++c)
                line << (c ? ", " : "") << "[" << page.corners[c].x << ", " << page.corners[c].y << "]";
            line << "]}";
            first = false;
        }
        line << "], \"buttons\": {";
        first = true;
        // Every button of the database, pressed or not.
        for (const auto& target : database->targets())
            for (const auto& button : target.virtualButtons) {
                // A button for which the tracker has no state stays false, so the same buttons
                // appear in each line. The page name is compared as well, since two pages may use
                // the same button name.
                bool pressed = false;
                for (const auto& state : tracker->buttons())
                    if (state.page == target.name && state.name == button.name) pressed = state.pressed;
                line << (first ? "" : ", ") << jsonString(button.name) << ": "
                     << (pressed ? "true" : "false");
                first = false;
            }
        line << "}, \"ms\": " << ms << "}\n";
        lines << line.str();
        ++frames;
        // Drawing works on a picture separate from the tracker's input and is skipped altogether
        // when nobody will look at it.
        if (window || options.pictures) {
            std::ostringstream caption;
            caption << camera->name() << "  frame " << frame->index << "  " << std::fixed
                    << std::setprecision(1) << ms << " ms";
            const engine::CameraFrame drawn =
                engine::drawTracking(*frame, tracker->pages(), tracker->buttons(), images, caption.str());
            if (options.pictures) {
                char name[32];
                // Four digits keep the files in order by name up to 9999: frame 7 is
                // frame_0007.png. Larger indexes simply grow longer, and the buffer has room for
                // the longest 64-bit number.
                std::snprintf(name, sizeof name, "frame_%04lld.png", static_cast<long long>(frame->index));
                if (!writeFramePng(drawn, *options.pictures / name, error)) {
                    err << "arbook: " << error << "\n";
                    return exitError;
                }
            }
            if (window) {
                // A recording plays at about its own pace, so a person can follow it.
                if (!live) std::this_thread::sleep_until(shownAt + std::chrono::milliseconds(33));
                shownAt = std::chrono::steady_clock::now();
                // Closing down from the window's side leaves the loop normally, so the results so
                // far are still flushed and the command succeeds.
                if (!window->show(drawn)) break;
            }
        }
    }
    // A source that broke off is reported, but the exit code stays that of a finished run, as the
    // lines already tracked are valid output.
    if (!camera->problem().empty()) err << "arbook: " << options.camera << ": " << camera->problem() << "\n";
    // Flushing first brings out write errors that buffering has held back, such as a full disk, so
    // that the check below can see them.
    lines.flush();
    if (!lines) {
        err << "arbook: writing the results failed\n";
        return exitError;
    }
    err << "arbook: tracked " << frames << " frames of " << camera->name() << "\n";
    return exitOk;
}

// Stops at the first database, print file or picture that fails; pictures written before that stay
// in the output folder.
int drawPrintPages(const PagesOptions& options, std::ostream& out, std::ostream& err) {
    if (!usableContentFolder(options.content, err)) return exitError;
    std::error_code ec;
    fs::create_directories(options.out, ec);
    if (!fs::is_directory(options.out, ec)) {
        err << "arbook: cannot make the folder " << options.out.string() << "\n";
        return exitError;
    }
    ContentReadingHost reading(options.content, err);
    const int width = options.width > 0 ? options.width : engine::printWidth;
    int written = 0;
    for (const fs::path& pagesFile : pageDatabasesOf(options.content)) {
        std::string error;
        const std::string relative = relativeTo(pagesFile, options.content);
        auto database = reading.assets().load<engine::PageDatabase>(relative, error);
        if (!database) {
            err << "arbook: " << relative << ": " << error << "\n";
            return exitError;
        }
        engine::PagePrintFile look;
        const fs::path lookFile = pagesFile.parent_path() / "page_print.json";
        // The print file is optional: without it the default look is used. One that exists but
        // cannot be read or parsed stops the command, so pages are not drawn in the wrong look
        // unnoticed.
        if (fs::exists(lookFile, ec)) {
            auto text = readText(lookFile, error);
            auto parsed = text ? engine::parsePagePrintFile(*text, error) : std::nullopt;
            if (!parsed) {
                err << "arbook: " << relativeTo(lookFile, options.content) << ": " << error << "\n";
                return exitError;
            }
            look = std::move(*parsed);
        }
        const auto arts = engine::pageArtFor(*database, look);
        for (std::size_t i = 0; i < arts.size(); ++i) {
            const engine::DecodedImage image = engine::drawPage(arts[i], width);
            std::vector<std::uint8_t> png;
            if (!engine::encodePng(image, png, error)) {
                err << "arbook: " << arts[i].name << ": " << error << "\n";
                return exitError;
            }
            // arts[i] is paired with targets()[i] by position, so pageArtFor has to keep the order
            // of the targets. Only the file name of the target's image is used, which puts the
            // pictures side by side in the output folder without their subfolders.
            const fs::path target = options.out / fs::path(database->targets()[i].image).filename();
            std::ofstream file(target, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            if (!file) {
                err << "arbook: cannot write " << target.string() << "\n";
                return exitError;
            }
            ++written;
        }
    }
    // The height follows from the A-series proportion of 1 to the square root of 2: a width of
    // 1000 is reported as 1000 x 1414.
    out << "wrote " << written << " pages of " << width << " x "
        << static_cast<int>(std::lround(width * std::sqrt(2.0))) << " px to " << options.out.string() << "\n";
    return exitOk;
}

// The count adds up pages that could not be read and pages that scored too low. A database that
// does not load adds nothing to it.
int reportPageQuality(const fs::path& content, engine::AssetDatabase& assets, std::ostream& out,
                      std::ostream& err) {
    int warnings = 0;
    for (const fs::path& pagesFile : pageDatabasesOf(content)) {
        std::string error;
        const std::string relative = relativeTo(pagesFile, content);
        auto database = assets.load<engine::PageDatabase>(relative, error);
        if (!database) continue;  // the content check has said why
        std::vector<std::string> problems;
        const auto images = engine::PageTracker::readPages(*database, assets, problems);
        for (const auto& problem : problems) {
            err << "warning: \"" << relative << "\": " << problem << "\n";
            ++warnings;
        }
        // Scores gather here while warnings go straight to `err`, so the line on `out` is written
        // whole once the last page is measured.
        std::ostringstream line;
        line << std::fixed << std::setprecision(2) << "page quality of " << relative << ":";
        for (const auto& image : images) {
            const engine::PageQuality quality = engine::measurePageQuality(image);
            line << " " << quality.name << " " << quality.score;
            // A score equal to the minimum passes. The spread is a fraction, shown as a whole
            // percentage: 0.42 reads as 42%.
            if (quality.score < engine::minimumPageQuality) {
                err << std::fixed << std::setprecision(2) << "warning: \"" << relative << "\": page \""
                    << quality.name << "\" is too plain to track (quality " << quality.score << ", "
                    << quality.features << " features over " << std::lround(quality.spread * 100)
                    << "% of the page; below " << engine::minimumPageQuality
                    << "): add text, a figure or a pattern before printing\n";
                ++warnings;
            }
        }
        out << line.str() << "\n";
    }
    return warnings;
}

}  // namespace arbook::runner
