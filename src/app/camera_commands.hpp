#pragma once
// The runner's camera commands: `track` runs the page tracker over a camera,
// a video or a folder of pictures and writes what it saw frame by frame;
// `pages` draws a book's pages for printing.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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
};

struct PagesOptions {
    std::filesystem::path content;
    std::filesystem::path out;
    int width = 0;  // 0: A4 at 150 dpi
};

// Puts the camera tracker behind the world's object tracker. When the camera
// or the pages cannot be used, says why on `err` and leaves the scripted
// backend in place: the run goes on without camera tracking.
void installCameraTracker(engine::World& world, engine::AssetDatabase& assets, const std::string& camera,
                          const std::optional<std::filesystem::path>& settingsFile, std::ostream& err);

int trackCamera(const TrackOptions& options, std::ostream& out, std::ostream& err);
int drawPrintPages(const PagesOptions& options, std::ostream& out, std::ostream& err);

// The tracking quality of every page database of a content folder: one line
// per page database on `out`, a warning on `err` for each page too plain to
// track. Returns the number of warnings.
int reportPageQuality(const std::filesystem::path& content, engine::AssetDatabase& assets, std::ostream& out,
                      std::ostream& err);

}  // namespace arbook::runner
