#pragma once
// The book's texts in each of its languages, keyed by id, read from a
// ".strings" file:
//   {"languages": ["ar", "en", "fr"],
//    "strings": {"menu.choose_book": {"ar": "...", "en": "...", "fr": "..."}}}
// The first language is the one texts show until a language is chosen.
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

class StringTable final : public Asset {
public:
    using Entry = std::map<std::string, std::string, std::less<>>;  // language -> text

    const std::vector<std::string>& languages() const { return languages_; }
    bool hasLanguage(std::string_view language) const;
    // In file order.
    const std::vector<std::pair<std::string, Entry>>& entries() const { return entries_; }

    bool contains(std::string_view id) const { return byId_.contains(std::string(id)); }
    // Null when the id or its text in that language is missing.
    const std::string* find(std::string_view id, std::string_view language) const;
    // The id of the entry holding `text` in any language, or null: how a text
    // a behaviour sets from a data asset (a book's title) finds its
    // translations.
    const std::string* idOfText(std::string_view text) const;

    // Parses the file's JSON; false with `error` naming the place.
    bool parse(std::string_view json, std::string& error);

    // Where the demo content keeps its table.
    static constexpr const char* contentPath = "text.strings";

private:
    std::vector<std::string> languages_;
    std::vector<std::pair<std::string, Entry>> entries_;
    std::unordered_map<std::string, std::size_t> byId_;
    std::unordered_map<std::string, std::size_t> byText_;
};

}  // namespace arbook::engine
