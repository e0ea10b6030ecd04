/*
 * Reads the JSON of a string table and answers lookups by id and by text. parse() fills one list
 * of entries and two indexes into it, and find() and idOfText() go through those indexes. The
 * loader registered at the end makes the asset database parse ".strings" files this way.
 */
#include "platform/text/string_table.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/printable.hpp"
#include "platform/core/reflection.hpp"

ARBOOK_REGISTER(arbook::engine::StringTable) { t.object().base<arbook::engine::Asset>(); }

namespace arbook::engine {

bool StringTable::hasLanguage(std::string_view language) const {
    for (const auto& known : languages_)
        if (known == language) return true;
    return false;
}

const std::string* StringTable::find(std::string_view id, std::string_view language) const {
    const auto found = byId_.find(std::string(id));
    if (found == byId_.end()) return nullptr;
    // The indexes hold positions, not pointers, so they stay right when entries_ grows and moves
    // its elements.
    const Entry& entry = entries_[found->second].second;
    const auto text = entry.find(language);
    return text == entry.end() ? nullptr : &text->second;
}

// Matches the whole string exactly; a difference in case or spacing finds nothing.
const std::string* StringTable::idOfText(std::string_view text) const {
    const auto found = byText_.find(std::string(text));
    return found == byText_.end() ? nullptr : &entries_[found->second].first;
}

// Adds to the members as it reads, so call it once on a new table. After a failure the part
// already read remains, and the callers drop the table.
bool StringTable::parse(std::string_view json, std::string& error) {
    // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    const auto languages = root.find("languages");
    // An empty list is refused because Localization takes the first language without checking.
    if (languages == root.end() || !languages->is_array() || languages->empty()) {
        error = "languages: expected a list of language codes";
        return false;
    }
    for (const auto& language : *languages) {
        if (!language.is_string()) {
            error = "languages: expected a list of language codes";
            return false;
        }
        languages_.push_back(language.get<std::string>());
    }
    const auto strings = root.find("strings");
    if (strings == root.end() || !strings->is_object()) {
        error = "strings: expected an object of ids";
        return false;
    }
    for (const auto& [id, texts] : strings->items()) {
        if (!texts.is_object()) {
            error = "strings." + printable(id) + ": expected an object of language codes";
            return false;
        }
        Entry entry;
        for (const auto& [language, text] : texts.items()) {
            if (!text.is_string()) {
                error = "strings." + printable(id) + "." + printable(language) + ": expected a string";
                return false;
            }
            entry.emplace(language, text.get<std::string>());
        }
        // The size before the entry is appended is the position it will get, so both indexes must
        // be filled first.
        byId_.emplace(id, entries_.size());
        // emplace keeps the first owner of a text. If entries 0 and 1 both hold "Menu",
        // idOfText("Menu") gives the id of entry 0. This also has to come before entry is moved
        // away.
        for (const auto& [language, text] : entry) byText_.emplace(text, entries_.size());
        entries_.emplace_back(id, std::move(entry));
    }
    return true;
}

namespace {

std::shared_ptr<Asset> loadStringTable(const AssetLoadContext&, std::string_view bytes, std::string& error) {
    auto table = std::make_shared<StringTable>();
    // Null tells the caller that loading failed, with the reason in error.
    if (!table->parse(bytes, error)) return nullptr;
    return table;
}

}  // namespace

ARBOOK_REGISTER_ASSET_LOADER(".strings", &loadStringTable);

}  // namespace arbook::engine
