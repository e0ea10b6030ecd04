#pragma once
// Reading scene files, templates and data assets (docs/content-format.md).
// A file is checked whole before anything is made from it: every problem in
// it, and in the templates and data assets it uses, is reported.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/content.hpp"
#include "platform/scene/scene_description.hpp"
#include "platform/scene/scene_manager.hpp"

namespace arbook::engine {

class AssetDatabase;
class DataAsset;
class Template;

// Caps that keep a broken or hostile file from exhausting the loader.
struct ContentLimits {
    static constexpr int maxDepth = 64;                   // object and value nesting
    static constexpr int maxTemplateChain = 16;           // templates including templates
    static constexpr std::size_t maxObjects = 100000;     // per file, templates expanded
    static constexpr std::size_t maxComponents = 400000;  // per file, templates expanded
    static constexpr std::size_t maxListItems = 100000;   // per array
    static constexpr std::size_t maxProblems = 100;       // listed per file
};

// Reads content files against one asset database. Templates and data assets
// read on the way are cached in the database; each file's problems are
// reported once per reader, so one reader can check a whole content folder.
class ContentReader {
public:
    explicit ContentReader(AssetDatabase& assets);
    ~ContentReader();
    ContentReader(const ContentReader&) = delete;
    ContentReader& operator=(const ContentReader&) = delete;

    // nullptr when the file or anything it uses has problems.
    std::shared_ptr<const SceneDescription> readScene(std::string_view path);
    // `file` names the text in messages and anchors nothing else.
    std::shared_ptr<const SceneDescription> parseScene(std::string_view file, std::string_view text);
    std::shared_ptr<Template> readTemplate(std::string_view path);
    std::shared_ptr<DataAsset> parseDataAsset(std::string_view file, std::string_view text);
    // build.json; nullopt when the list cannot be used at all. Entries with
    // problems stay, so build indices keep their meaning.
    std::optional<BuildList> readBuildList();

    const std::vector<ContentProblem>& problems() const;
    void clearProblems();

    struct State;

private:
    std::unique_ptr<State> state_;
};

// What the scene manager makes a scene from.
class PreparedSceneFile final : public PreparedScene {
public:
    explicit PreparedSceneFile(std::shared_ptr<const SceneDescription> description)
        : description_(std::move(description)) {}
    void instantiate(Scene& scene) override { description_->instantiate(scene); }
    const SceneDescription& description() const { return *description_; }

private:
    std::shared_ptr<const SceneDescription> description_;
};

}  // namespace arbook::engine
