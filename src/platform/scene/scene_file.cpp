/*
 * Reads scenes, templates and data assets against one asset database: the text is fetched, then
 * handed to a FileParser that works on the reader's shared State. Template and asset lookups try
 * the database's cache first, and nested files go through readNested. A failed lookup returns null
 * and passes its reason back in a string. Problems pile up in State until they are cleared.
 */
#include "platform/scene/scene_file.hpp"

#include <filesystem>

#include "platform/scene/scene_file_parser.hpp"

namespace arbook::engine {

using scene_file::FileParser;
using scene_file::inQuotes;
using scene_file::normalized;

// ---- the reader's shared state

std::shared_ptr<Template> ContentReader::State::templateAt(std::string_view path, std::string& why) {
    const std::string key = normalized(path);
    if (assets.isCached(key)) {
        auto cached = assets.load(key, why);
        auto found = std::dynamic_pointer_cast<Template>(cached);
        // Two failures are told apart: a cached asset of another kind gets a message naming its
        // type, while a failed load keeps the reason it gave.
        if (!found && cached)
            why = inQuotes(key) + " is a " + std::string(cached->typeName()) + ", not a template";
        return found;
    }
    if (!assets.resolve(path, why)) return nullptr;
    if (scene_file::isModelFile(key)) {
        // Models are read by their own loader, as assets.
        auto loaded = assets.load(key, why);
        auto found = std::dynamic_pointer_cast<Template>(loaded);
        if (!found && loaded)
            why = inQuotes(key) + " is a " + std::string(loaded->typeName()) + ", not a template";
        return found;
    }
    return readNested(key, "template", why, [&](std::string_view text) -> std::shared_ptr<Template> {
        auto description = FileParser(*this, key, FileParser::Kind::Template).parseObjects(text);
        return description ? std::make_shared<Template>(std::move(description)) : nullptr;
    });
}

// Does not ask the cache itself; assetAt does so before calling.
std::shared_ptr<DataAsset> ContentReader::State::dataAssetAt(const std::string& key, std::string& why) {
    return readNested(key, "data asset", why, [&](std::string_view text) {
        return FileParser(*this, key, FileParser::Kind::DataAsset).parseDataAsset(text);
    });
}

std::shared_ptr<Asset> ContentReader::State::assetAt(std::string_view path, std::string& why) {
    const std::string key = normalized(path);
    if (assets.isCached(key)) return assets.load(key, why);
    // The path first, so one that leaves the folder says so whatever its kind.
    if (!assets.resolve(path, why)) return nullptr;
    // Only the .asset extension is parsed as a data asset here; other kinds go to the database's
    // own load.
    if (std::filesystem::path(key).extension() == ".asset") return dataAssetAt(key, why);
    return assets.load(key, why);
}

// ---- ContentReader

ContentReader::ContentReader(AssetDatabase& assets) : state_(std::make_unique<State>(assets)) {}
// Defaulted here and not in the header, where State is only declared: unique_ptr needs the
// complete type to delete it.
ContentReader::~ContentReader() = default;

std::shared_ptr<const SceneDescription> ContentReader::readScene(std::string_view path) {
    std::string why;
    auto text = state_->assets.readFile(path, why);
    if (!text) {
        // The place is left empty because the trouble is with the file as a whole.
        state_->problems.push_back({std::string(path), "", why});
        return nullptr;
    }
    return parseScene(normalized(path), *text);
}

std::shared_ptr<const SceneDescription> ContentReader::parseScene(std::string_view file,
                                                                  std::string_view text) {
    return FileParser(*state_, std::string(file), FileParser::Kind::Scene).parseObjects(text);
}

std::shared_ptr<Template> ContentReader::readTemplate(std::string_view path) {
    std::string why;
    // The count tells whether the lookup reported anything: 3 before and 3 after with no template
    // adds one problem carrying the reason, while 5 after adds nothing more.
    const std::size_t before = state_->problems.size();
    auto found = state_->templateAt(path, why);
    // A template that was read and refused has listed its own problems.
    if (!found && state_->problems.size() == before) state_->problems.push_back({normalized(path), "", why});
    return found;
}

std::shared_ptr<DataAsset> ContentReader::parseDataAsset(std::string_view file, std::string_view text) {
    std::string key = normalized(file);
    // Push and pop bracket the parse, so the reading list names this file while the files it uses
    // are read.
    state_->reading.push_back(key);
    auto made = FileParser(*state_, key, FileParser::Kind::DataAsset).parseDataAsset(text);
    state_->reading.pop_back();
    return made;
}

const std::vector<ContentProblem>& ContentReader::problems() const { return state_->problems; }
void ContentReader::clearProblems() { state_->problems.clear(); }

}  // namespace arbook::engine
