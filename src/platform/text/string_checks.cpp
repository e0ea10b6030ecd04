// What `arbook check` asks of the book's texts: every entry of the string
// table in each of its languages, and every textId a scene names in the
// table. A missing translation still draws (the text as set), so these are
// warnings.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/reflection.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/content.hpp"
#include "platform/scene/content_checks.hpp"
#include "platform/scene/scene_description.hpp"
#include "platform/text/string_table.hpp"

namespace arbook::engine {
namespace {

// A code without a name here is shown in quotes as it stands, so a new language needs no change
// for the check to work.
std::string languageName(const std::string& code) {
    if (code == "ar") return "Arabic";
    if (code == "en") return "English";
    if (code == "fr") return "French";
    return "\"" + code + "\"";
}

// Parses the table afresh, without going through Localization, and adds one problem for each gap
// it finds. The last value of a problem is true for a warning.
void checkStrings(const ContentCheckContext& context, std::vector<ContentProblem>& problems) {
    std::string error;
    // A book without a table is allowed and gives no problems.
    if (!context.assets.resolve(StringTable::contentPath, error)) return;
    const std::optional<std::string> bytes = context.assets.readFile(StringTable::contentPath, error);
    auto table = std::make_shared<StringTable>();
    // Reading and parsing both put their reason in error, so one report serves either failure. It
    // is not marked as a warning, and the checks below are skipped because they need a complete
    // table.
    if (!bytes || !table->parse(*bytes, error)) {
        problems.push_back({StringTable::contentPath, "", error, false});
        return;
    }
    for (const auto& [id, entry] : table->entries()) {
        for (const std::string& language : table->languages()) {
            // With languages ar, en and fr, an entry holding only ar and fr gives one warning, for
            // English.
            if (!entry.contains(language)) {
                problems.push_back({StringTable::contentPath, "strings." + id,
                                    "\"" + id + "\" has no " + languageName(language) + " text", true});
            }
        }
    }
    for (const CheckedScene& checked : context.scenes) {
        // A scene without a description has no components to look through.
        if (!checked.description) continue;
        const SceneDescription& scene = *checked.description;
        for (std::size_t c = 0; c < scene.components.size(); ++c) {
            const ComponentDesc& component = scene.components[c];
            if (!component.type || component.type->simpleName() != "Text") continue;
            for (const FieldDesc& field : component.fields) {
                // Only a plain value can be read as a string below, so other kinds are passed
                // over.
                if (!field.field || field.field->name != "textId" ||
                    field.value.kind != ValueDesc::Kind::Plain)
                    continue;
                const std::string& id = field.value.plain.asString();
                // An empty textId means the Text goes by its own string, so there is no id to look
                // up.
                if (id.empty() || table->contains(id)) continue;
                problems.push_back({scene.file,
                                    scene.placeOfComponent(static_cast<int>(c)) + ".fields.textId",
                                    "textId \"" + id + "\" is not in " + StringTable::contentPath, true});
            }
        }
    }
}

}  // namespace

ARBOOK_REGISTER_CONTENT_CHECK(&checkStrings);

}  // namespace arbook::engine
