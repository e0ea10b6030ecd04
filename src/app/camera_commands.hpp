#pragma once
// The runner's camera commands: `track` runs the page tracker over a camera,
// a video or a folder of pictures and writes what it saw frame by frame;
// `pages` draws a book's pages for printing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ar_view/scene_pages_tracker.hpp"
#include "platform/tracker_cv/page_tracker.hpp"

namespace arbook::engine {
class AssetDatabase;
class World;
}  // namespace arbook::engine

namespace arbook::runner {

struct TrackOptions {
    std::filesystem::path pages;               // a .pages file inside a content folder
    std::string camera;                        // a device, a video file or a folder of pictures
    std::optional<std::filesystem::path> out;  // JSON lines; stdout without
    std::optional<std::filesystem::path> settings;
    bool show = false;
    // The frames with what was found drawn over them, as numbered PNGs.
    std::optional<std::filesystem::path> pictures;
};

struct PagesOptions {
    std::filesystem::path content;
    std::filesystem::path out;
    int width = 0;  // 0: A4 at 150 dpi
};

// Puts the camera tracker behind the world's object tracker. When the camera
// or the pages cannot be used, says why on `err` and leaves the scripted
// backend in place: the run goes on without camera tracking. `learning`
// says whether frames wait for the pages to be learnt (runs that must be
// the same every time) or go on meanwhile (a person playing the book).
void installCameraTracker(engine::World& world, engine::AssetDatabase& assets, const std::string& camera,
                          const std::optional<std::filesystem::path>& settingsFile,
                          engine::ScenePagesTracker::Learning learning, std::ostream& err);

// Writes a camera frame as a PNG picture; false with `error`.
bool writeFramePng(const engine::CameraFrame& frame, const std::filesystem::path& file, std::string& error);

// The .pages files of a content folder, in path order.
std::vector<std::filesystem::path> pageDatabasesOf(const std::filesystem::path& content);
// Every page of the content's page databases as the tracker learns it; pages
// that cannot be read are named in `problems`.
std::vector<engine::PageImage> contentPageImages(engine::AssetDatabase& assets,
                                                 std::vector<std::string>& problems);
// Their pictures in colour, one per page of `images` (empty where unread),
// for the synthetic camera's frames.
std::vector<std::vector<std::uint8_t>> contentPageColours(engine::AssetDatabase& assets,
                                                          const std::vector<engine::PageImage>& images);

int trackCamera(const TrackOptions& options, std::ostream& out, std::ostream& err);
int drawPrintPages(const PagesOptions& options, std::ostream& out, std::ostream& err);

// The tracking quality of every page database of a content folder: one line
// per page database on `out`, a warning on `err` for each page too plain to
// track. Returns the number of warnings.
int reportPageQuality(const std::filesystem::path& content, engine::AssetDatabase& assets, std::ostream& out,
                      std::ostream& err);

}  // namespace arbook::runner
