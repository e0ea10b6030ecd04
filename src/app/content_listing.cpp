/*
 * Prints two views of a content folder: its build list, and the object tree of one scene. Both
 * commands take the same path: check that the folder is usable, open a reading host on it, then
 * read the build list through that host's asset database. Results go to `out` and problems to
 * `err`, and a step that fails ends the command with exitError. The asset database is reached
 * through the reading host, so the host has to live as long as the command uses it.
 */
#include "app/content_listing.hpp"

#include <charconv>
#include <vector>

#include "app/content_reading.hpp"
#include "app/run_command.hpp"
#include "platform/core/printable.hpp"
#include "platform/core/reflection.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/content.hpp"
#include "platform/scene/scene_description.hpp"
#include "platform/scene/scene_file.hpp"

namespace arbook::runner {

namespace {

// The build list of a content folder, or nullopt after printing why not.
std::optional<engine::BuildList> readBuildList(engine::AssetDatabase& assets, std::ostream& err) {
    // One problem of whatever kind turns the result into nullopt, so callers work only on a list
    // that was read without complaint.
    std::vector<engine::ContentProblem> problems;
    std::optional<engine::BuildList> list = engine::readBuildList(assets, problems);
    for (const engine::ContentProblem& problem : problems) err << problem.text() << "\n";
    return problems.empty() ? list : std::nullopt;
}

const engine::BuildEntry* findEntry(const engine::BuildList& list, const std::string& scene) {
    int index = -1;
    const char* end = scene.data() + scene.size();
    // The text counts as an index only when from_chars uses all of it: "2" is an index, while "2a"
    // stops early and is looked up as a name. A scene named "2" can therefore not be picked by
    // that name.
    if (auto [p, ec] = std::from_chars(scene.data(), end, index); ec == std::errc() && p == end)
        return list.at(index);
    if (auto found = list.indexOf(scene)) return list.at(*found);
    return nullptr;
}

// Prints one object and then its children, depth first, two spaces per level: roots start at depth
// 1, so a grandchild at depth 3 gets six spaces. Components and children refer to their object by
// index, so both are found by scanning the scene's flat lists.
void printObject(const engine::SceneDescription& scene, int index, int depth, std::ostream& out) {
    const engine::ObjectDesc& object = scene.objects[static_cast<std::size_t>(index)];
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << engine::printable(object.name);
    if (object.tag != "Untagged") out << " [tag " << engine::printable(object.tag) << "]";
    if (!object.active) out << " (inactive)";
    std::string components;
    for (const engine::ComponentDesc& component : scene.components) {
        if (component.object != index) continue;
        components += (components.empty() ? "" : ", ") + component.type->simpleName();
        if (!component.enabled) components += " (disabled)";
    }
    if (!components.empty()) out << ": " << components;
    out << "\n";
    for (std::size_t child = 0; child < scene.objects.size(); ++child)
        if (scene.objects[child].parent == index) printObject(scene, static_cast<int>(child), depth + 1, out);
}

}  // namespace

int listScenes(const std::filesystem::path& content, std::ostream& out, std::ostream& err) {
    if (!usableContentFolder(content, err)) return exitError;
    ContentReadingHost reading(content, err);
    engine::AssetDatabase& assets = reading.assets();
    const std::optional<engine::BuildList> list = readBuildList(assets, err);
    if (!list) return exitError;
    int index = 0;
    for (const engine::BuildEntry& entry : list->entries())
        out << index++ << "  " << engine::printable(entry.name) << "  " << engine::printable(entry.path)
            << "  load " << entry.loadFrames << " frames, unload " << entry.unloadFrames << "\n";
    return exitOk;
}

int printSceneTree(const std::filesystem::path& content, const std::string& scene, std::ostream& out,
                   std::ostream& err) {
    if (!usableContentFolder(content, err)) return exitError;
    ContentReadingHost reading(content, err);
    engine::AssetDatabase& assets = reading.assets();
    const std::optional<engine::BuildList> list = readBuildList(assets, err);
    if (!list) return exitError;
    const engine::BuildEntry* entry = findEntry(*list, scene);
    if (!entry) {
        err << "arbook: no scene " << engine::printable(scene)
            << " in the build list (arbook scenes lists them)\n";
        return exitError;
    }
    engine::ContentReader reader(assets);
    const std::shared_ptr<const engine::SceneDescription> description = reader.readScene(entry->path);
    // Problems are printed even when a description came back; only a missing description ends the
    // command.
    for (const engine::ContentProblem& problem : reader.problems()) err << problem.text() << "\n";
    if (!description) return exitError;
    out << engine::printable(entry->name) << " (" << engine::printable(entry->path) << ")\n";
    for (std::size_t i = 0; i < description->objects.size(); ++i)
        if (description->objects[i].parent < 0) printObject(*description, static_cast<int>(i), 1, out);
    return exitOk;
}

}  // namespace arbook::runner
