/*
 * Connects a content folder to the scene manager and checks its content without making objects.
 * ContentReader does the parsing and gathers problems, which the functions here copy out, filter
 * or format. Mounting sets the content root before anything else, since the build list is read
 * through that same database. A full check reads build.json, then the scenes with a usable path,
 * then runs the registered checks over all the results.
 */
#include "platform/scene/content.hpp"

#include <filesystem>
#include <set>

#include "platform/core/log.hpp"
#include "platform/core/printable.hpp"
#include "platform/scene/content_checks.hpp"
#include "platform/scene/scene_file.hpp"

namespace arbook::engine {

std::string ContentProblem::text() const {
    std::string out = (warning ? "warning: " : "") + printable(file);
    if (!place.empty()) out += ": " + printable(place);
    return out + ": " + printableLine(message);
}

std::string formatProblems(std::string_view heading, const std::vector<ContentProblem>& problems) {
    std::string out(heading);
    for (const ContentProblem& p : problems) out += "\n  " + p.text();
    return out;
}

std::optional<BuildList> readBuildList(AssetDatabase& assets, std::vector<ContentProblem>& problems) {
    ContentReader reader(assets);
    auto list = reader.readBuildList();
    // Copied on success too, since a usable list can still come with problems; whatever the caller
    // had gathered stays in front.
    problems.insert(problems.end(), reader.problems().begin(), reader.problems().end());
    return list;
}

SceneSource makeSceneSource(AssetDatabase& assets) {
    // The database is captured by reference, so it must outlive the returned source. A new reader
    // for each call keeps one scene's problems out of the next one's error.
    return [&assets](const BuildEntry& entry, std::string& error) -> std::unique_ptr<PreparedScene> {
        ContentReader reader(assets);
        auto description = reader.readScene(entry.path);
        if (!description) {
            const auto& problems = reader.problems();
            error = formatProblems(entry.path + ": scene '" + entry.name + "' cannot be loaded (" +
                                       std::to_string(problems.size()) +
                                       (problems.size() == 1 ? " problem)" : " problems)"),
                                   problems);
            return nullptr;
        }
        // A scene that loads reports only the assets it had to go without; its other problems are
        // passed over here but listed by checkContent.
        for (const ContentProblem& problem : reader.problems())
            if (problem.withoutAsset) Log::error(problem.text());
        return std::make_unique<PreparedSceneFile>(std::move(description));
    };
}

std::vector<ContentProblem> checkContent(AssetDatabase& assets, const BuildList& buildList) {
    // One reader for the whole folder: a template or data asset that several
    // scenes use is read, and its problems listed, once.
    ContentReader reader(assets);
    std::vector<ContentProblem> problems;
    std::set<std::string> checked;
    std::vector<CheckedScene> scenes;
    for (int i = 0; i < buildList.size(); ++i) {
        const BuildEntry& entry = *buildList.at(i);
        const std::string place = "scenes[" + std::to_string(i) + "]";
        std::string why;
        if (entry.path.empty()) {
            problems.push_back({"build.json", place, "a scene needs a \"path\""});
            continue;
        }
        if (!assets.resolve(entry.path, why)) {
            problems.push_back({"build.json", place + ".path", why});
            continue;
        }
        // Normalising first makes "scenes/./A.json" and "scenes/A.json" count as one file. A later
        // entry with the same file gets no CheckedScene, so the registered checks see only the
        // first.
        if (!checked.insert(std::filesystem::path(entry.path).lexically_normal().generic_string()).second)
            continue;
        // A refused scene is added with a null description, so a check must test it before use.
        // The entry pointer refers into buildList, which has to stay unchanged while the checks
        // run.
        scenes.push_back({&entry, reader.readScene(entry.path)});
    }
    problems.insert(problems.end(), reader.problems().begin(), reader.problems().end());
    const ContentCheckContext context{assets, buildList, scenes};
    for (const ContentCheck& check : contentChecks()) check(context, problems);
    return problems;
}

namespace {
std::vector<ContentCheck>& checks() {
    // Built on first call, so registrations made during static initialisation work whichever
    // source file is initialised first.
    static std::vector<ContentCheck> table;
    return table;
}
}  // namespace

void registerContentCheck(ContentCheck check) { checks().push_back(std::move(check)); }
const std::vector<ContentCheck>& contentChecks() { return checks(); }

ContentReport checkContentFolder(AssetDatabase& assets) {
    ContentReport report;
    report.buildList = readBuildList(assets, report.problems);
    if (!report.buildList) return report;
    // The build list reader names the entries it could not use already; once
    // it stopped listing, the entries past its cap stay unlisted here too.
    std::set<std::string> listed, namedEntries;
    bool capped = false;
    // Cuts a place down to its entry: "scenes[2].path" becomes "scenes[2]". Both callers test for
    // the "scenes[" prefix beforehand.
    auto entryOf = [](const std::string& place) { return place.substr(0, place.find(']') + 1); };
    for (const ContentProblem& p : report.problems) {
        listed.insert(p.text());
        if (p.file != "build.json") continue;
        if (p.place.rfind("scenes[", 0) == 0) namedEntries.insert(entryOf(p.place));
        if (p.place.empty() && p.message.find("more problems are not listed") != std::string::npos)
            capped = true;
    }
    for (ContentProblem& p : checkContent(assets, *report.buildList)) {
        const bool aboutAnEntry = p.file == "build.json" && p.place.rfind("scenes[", 0) == 0;
        // One problem already listed for an entry silences what checkContent says about that entry
        // in build.json. After a capped listing, all such entry problems are dropped, as there is
        // no telling which were counted but not named.
        if (aboutAnEntry && (capped || namedEntries.count(entryOf(p.place)) > 0)) continue;
        // The set compares the full text line, so a problem that checkContent itself returns twice
        // is also listed once.
        if (listed.insert(p.text()).second) report.problems.push_back(std::move(p));
    }
    return report;
}

std::vector<ContentProblem> mountContent(World& world, const std::filesystem::path& contentRoot) {
    auto& assets = world.service<AssetDatabase>();
    assets.setContentRoot(contentRoot);
    std::vector<ContentProblem> problems;
    auto list = readBuildList(assets, problems);
    auto& manager = world.service<SceneManager>();
    // Without a usable list the manager keeps the one it has, while the scene source is still
    // installed.
    if (list) manager.setBuildList(std::move(*list));
    manager.setSceneSource(makeSceneSource(assets));
    return problems;
}

}  // namespace arbook::engine
