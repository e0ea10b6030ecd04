/*
 * Turns build.json into a BuildList, recording problems in the reader's shared state rather than
 * stopping at the first bad entry. An unreadable file, malformed JSON, a root that is not an
 * object or a missing scenes array ends the read with nullopt. Past that point each array element
 * yields one entry, even a broken one, so list indexes match array positions. Problems go through
 * a counting helper that stops listing at the cap, and a closing line states how many were left
 * out.
 */
#include "platform/scene/scene_file_parser.hpp"

namespace arbook::engine {

using scene_file::describe;
using Json = scene_file::OrderedJson;
using scene_file::parseReason;

std::optional<BuildList> ContentReader::readBuildList() {
    const std::string file = "build.json";
    auto& problems = state_->problems;
    // Listed up to the cap scene files have; the rest are only counted.
    std::size_t problemCount = 0;
    // The count rises even when nothing is stored, which lets unlisted() work out the overflow:
    // three problems past the cap give one closing line that says 3.
    auto problemAt = [&](std::string place, std::string message) {
        if (++problemCount <= ContentLimits::maxProblems)
            problems.push_back({file, std::move(place), std::move(message)});
    };
    auto unlisted = [&] {
        if (problemCount <= ContentLimits::maxProblems) return;
        // Pushed directly, because problemAt would drop it once the cap is passed.
        // checkContentFolder recognises this line by its empty place and the words "more problems
        // are not listed", so change both together.
        problems.push_back({file, "",
                            std::to_string(problemCount - ContentLimits::maxProblems) +
                                " more problems are not listed (the first " +
                                std::to_string(ContentLimits::maxProblems) + " are)"});
    };
    std::string why;
    auto text = state_->assets.readFile(file, why);
    if (!text) {
        problemAt("", why);
        return std::nullopt;
    }
    Json doc;
    // parse_error derives from exception, so its handler must come first; only it carries the byte
    // offset used for the position.
    try {
        doc = Json::parse(text->begin(), text->end());
    } catch (const Json::parse_error& e) {
        problemAt(json_messages::positionWithByte(*text, e.byte), "malformed JSON: " + parseReason(e.what()));
        return std::nullopt;
    } catch (const Json::exception& e) {
        problemAt(json_messages::failurePlace(*text, e), "malformed JSON: " + parseReason(e.what()));
        return std::nullopt;
    }
    if (!doc.is_object()) {
        problemAt("", "expected a build list ({\"scenes\": [...]}), found " + describe(doc));
        return std::nullopt;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes")
            problemAt(it.key(), "unknown key " + inQuotes(it.key()) + "; known keys: scenes");
    auto scenes = doc.find("scenes");
    if (scenes == doc.end() || !scenes->is_array()) {
        problemAt("scenes", scenes == doc.end() ? "a build list needs \"scenes\": [...]"
                                                : "expected an array of scenes, found " + describe(*scenes));
        return std::nullopt;
    }
    BuildList list;
    std::unordered_map<std::string, std::string> names;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const std::string place = "scenes[" + std::to_string(i) + "]";
        const Json& entry = (*scenes)[i];
        // Keys that are absent or refused leave these defaults: 3 load frames, and 0 unload frames
        // from the struct.
        BuildEntry made{"", "", 3};
        if (!entry.is_object()) {
            problemAt(place,
                      "expected a scene ({\"name\", \"path\", \"loadFrames\", \"unloadFrames\"}), found " +
                          describe(entry));
            // An empty placeholder keeps later scenes at their own index: in ["x", {...}] the
            // second scene stays at index 1, as in "scenes[1]".
            list.add(std::move(made));
            continue;
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            const std::string at = place + "." + key;
            const Json& value = *it;
            if (key == "name") {
                if (value.is_string() && !value.get_ref<const std::string&>().empty())
                    made.name = value.get<std::string>();
                else
                    problemAt(at, "expected a scene name (a non-empty string), found " + describe(value));
            } else if (key == "path") {
                if (!value.is_string()) {
                    problemAt(at, "expected a content path (a string), found " + describe(value));
                    // Skips to the next key only; the entry is still added, with an empty path.
                    continue;
                }
                made.path = value.get<std::string>();
                // The path is kept even when it does not resolve, so checkContent meets the same
                // entry again and checkContentFolder filters out the repeat.
                if (!state_->assets.resolve(made.path, why)) problemAt(at, why);
            } else if (key == "loadFrames" || key == "unloadFrames") {
                constexpr std::int64_t most = 600;
                // Floating-point numbers are refused even when whole, so 3.0 is a problem, as are
                // -1 and 601; 0 and 600 are accepted.
                if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
                    value.get<std::int64_t>() <= most &&
                    !(value.is_number_unsigned() &&
                      value.get<std::uint64_t>() > static_cast<std::uint64_t>(most)))
                    (key == "loadFrames" ? made.loadFrames : made.unloadFrames) =
                        static_cast<int>(value.get<std::int64_t>());
                else
                    problemAt(at, "expected a frame count from 0 to " + std::to_string(most) + ", found " +
                                      describe(value));
            } else {
                problemAt(at, "unknown key " + inQuotes(key) +
                                  suggestion(key, {"name", "path", "loadFrames", "unloadFrames"}) +
                                  "; known keys: name, path, loadFrames, unloadFrames");
            }
        }
        // These test whether the key is present, not whether its value was usable, so a name of
        // the wrong type is reported once, above.
        if (!entry.contains("name")) problemAt(place, "a scene needs a \"name\"");
        if (!entry.contains("path")) problemAt(place, "a scene needs a \"path\"");
        if (!made.name.empty()) {
            // try_emplace keeps the first place, so a third use of a name also points to the
            // first. Duplicates stay in the list, where indexOf finds the earliest.
            auto [seen, added] = names.try_emplace(made.name, place);
            if (!added)
                problemAt(place + ".name",
                          "scene name " + inQuotes(made.name) + " is already used at " + seen->second);
        }
        list.add(std::move(made));
    }
    unlisted();
    return list;
}

}  // namespace arbook::engine
