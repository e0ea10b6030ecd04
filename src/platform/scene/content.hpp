#pragma once
// A content folder: build.json, scene files, templates and assets.
//
//   content/build.json        {"scenes": [{"name": "Boot", "path": "scenes/Boot.json", "loadFrames": 0},
//   ...]} content/scenes/*.json     scene files (see docs/content-format.md) content/templates/*.json
//   templates (prefabs) that fields reference and copying instantiates content/data/*.asset      data assets
//   (JSON, see data_asset.hpp) content/...               assets referenced by content-relative path
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/asset_database.hpp"
#include "platform/scene/build_list.hpp"
#include "platform/scene/scene_manager.hpp"

namespace arbook::engine {

// One problem found in the content: the file, the place in it (a JSON path
// such as "objects[2].components[0].fields.speed", or "line 3") and what was
// expected. `text()` is the one-line form "file: place: message".
struct ContentProblem {
    std::string file;
    std::string place;
    std::string message;
    // A warning names something that plays, but likely not as meant (a topic
    // whose scene is not built yet). It does not fail a check.
    bool warning = false;
    // An asset the file can do without was refused (a broken model): the file
    // still loads, without it, and says so in an error line.
    bool withoutAsset = false;
    // "file: place: message", after "warning: " for a warning.
    std::string text() const;
};

// One message for several problems: `heading` on the first line, then each
// problem's text on a line of its own, indented.
std::string formatProblems(std::string_view heading, const std::vector<ContentProblem>& problems);

// Reads content/build.json. Problems go to `problems`; nullopt when the list
// cannot be used at all.
std::optional<BuildList> readBuildList(AssetDatabase& assets, std::vector<ContentProblem>& problems);

// The scene source the scene manager uses: reads and validates a scene file
// through the asset database's content root.
SceneSource makeSceneSource(AssetDatabase& assets);

// Reads and validates every scene of the build list and every asset and
// template they reference, without making any object; reports every problem.
// An entry whose path cannot be used is reported against build.json.
std::vector<ContentProblem> checkContent(AssetDatabase& assets, const BuildList& buildList);

// A whole content folder: build.json, then every scene of it as checkContent
// does. Each problem is listed once, in the order found.
struct ContentReport {
    std::optional<BuildList> buildList;  // nullopt when build.json cannot be used at all
    std::vector<ContentProblem> problems;
};
ContentReport checkContentFolder(AssetDatabase& assets);

// Points the current world at a content folder: sets the asset root, reads the
// build list into the scene manager and installs the scene source. Returns the
// problems of build.json (empty when it loaded).
std::vector<ContentProblem> mountContent(World& world, const std::filesystem::path& contentRoot);

}  // namespace arbook::engine
