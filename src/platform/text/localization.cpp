/*
 * Finds the string a Text should show by looking it up in a string table that is loaded on first
 * need. The lookups go through table(), so language() and shownText() work without a setup call. A
 * change of language or table raises generation_, which lets a holder of old results notice the
 * change by comparing numbers.
 */
#include "platform/text/localization.hpp"

#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/text/string_table.hpp"
#include "platform/ui/text.hpp"

ARBOOK_REGISTER(arbook::engine::TextLanguage) {
    using arbook::engine::TextLanguage;
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("language", &TextLanguage::language)
        .method("SetLanguage", &TextLanguage::setLanguage);
}

namespace arbook::engine {

Localization::Localization(World& world) : world_(world) {}

const StringTable* Localization::table() {
    if (!loaded_) {
        // Set before the attempt, so a missing or broken table is tried and logged once, not at
        // every lookup.
        loaded_ = true;
        AssetDatabase& assets = world_.service<AssetDatabase>();
        std::string error;
        if (assets.resolve(StringTable::contentPath, error)) {
            table_ = assets.load<StringTable>(StringTable::contentPath, error);
            if (!table_) Log::error(std::string(StringTable::contentPath) + ": " + error);
        }
        // parse() refuses an empty language list, so front() has an element to return.
        if (table_ && language_.empty()) language_ = table_->languages().front();
    }
    return table_.get();
}

void Localization::setTable(std::shared_ptr<const StringTable> table) {
    // Marks loading as done, so a later table() keeps this table, even a null one, instead of
    // reading the content's.
    loaded_ = true;
    table_ = std::move(table);
    language_ = table_ ? table_->languages().front() : std::string();
    ++generation_;
}

const std::string& Localization::language() {
    table();
    return language_;
}

void Localization::setLanguage(const std::string& language) {
    const StringTable* strings = table();
    if (!strings || !strings->hasLanguage(language)) {
        Log::warning("no texts in language \"" + language + "\"; texts stay in \"" + language_ + "\"");
        return;
    }
    // Leaving generation_ alone here spares every text a new lookup.
    if (language == language_) return;
    language_ = language;
    ++generation_;
}

const std::string& Localization::shownText(const Text& text) {
    const StringTable* strings = table();
    if (!strings) return text.text();
    // Without a textId the string itself is the key; no match means it shows as set.
    const std::string* id = text.textId().empty() ? strings->idOfText(text.text()) : &text.textId();
    if (!id) return text.text();
    const std::string* shown = strings->find(*id, language_);
    return shown ? *shown : text.text();
}

void TextLanguage::setLanguage(const std::string& language) {
    Localization::of(World::current()).setLanguage(language);
}

std::string TextLanguage::language() const { return Localization::of(World::current()).language(); }

}  // namespace arbook::engine
