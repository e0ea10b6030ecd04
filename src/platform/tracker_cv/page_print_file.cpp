/*
 * Reads the JSON description of a book's printed look and joins it with the page database into the
 * pages to draw. The parser checks the shape of the text and stops at the first page it can't
 * accept. The join walks the database's targets, so the database sets which pages come out, their
 * order and their numbers, and a description that matches no target is left unused.
 */
#include "platform/tracker_cv/page_print_file.hpp"

#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/ar/page_database.hpp"

namespace arbook::engine {

std::optional<PagePrintFile> parsePagePrintFile(std::string_view text, std::string& error) {
    using Json = nlohmann::json;
    // With exceptions turned off here, malformed text comes back as a discarded value, which the
    // next check refuses.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("pages") || !root["pages"].is_array()) {
        error = "expected a JSON object with a \"pages\" array";
        return std::nullopt;
    }
    PagePrintFile file;
    if (root.contains("book") && root["book"].is_string()) file.book = root["book"].get<std::string>();
    std::size_t index = 0;
    for (const Json& page : root["pages"]) {
        const std::string place = "pages[" + std::to_string(index++) + "]";
        if (!page.is_object() || !page.contains("name") || !page["name"].is_string()) {
            error = place + ": expected {\"name\": ..., \"title\": ..., \"text\": [...], \"figure\": ...}";
            return std::nullopt;
        }
        PageArt art;
        art.name = page["name"].get<std::string>();
        // A described page without a title takes its raw name, so "HeartPump" stays one word:
        // pageArtFor replaces its own spaced title with this one.
        art.title = page.value("title", art.name);
        art.figure = page.value("figure", std::string());
        if (page.contains("text")) {
            if (!page["text"].is_array()) {
                error = place + ".text: expected an array of paragraphs";
                return std::nullopt;
            }
            for (const Json& paragraph : page["text"]) {
                if (!paragraph.is_string()) {
                    error = place + ".text: expected an array of paragraphs";
                    return std::nullopt;
                }
                art.text.push_back(paragraph.get<std::string>());
            }
        }
        file.pages.push_back(std::move(art));
    }
    return file;
}

std::vector<PageArt> pageArtFor(const PageDatabase& database, const PagePrintFile& look) {
    std::vector<PageArt> out;
    int number = 0;
    for (const PageTarget& target : database.targets()) {
        ++number;
        PageArt art;
        art.name = target.name;
        // "HeartPump" reads "Heart Pump" as a title.
        for (std::size_t i = 0; i < target.name.size(); ++i) {
            // A space goes in where a capital follows a small letter, so "DNAHelix" stays whole:
            // its H follows another capital.
            if (i > 0 && std::isupper(static_cast<unsigned char>(target.name[i])) &&
                std::islower(static_cast<unsigned char>(target.name[i - 1])))
                art.title += ' ';
            art.title += target.name[i];
        }
        // The loop runs to the end, so of two descriptions with the same name the later one wins.
        for (const PageArt& described : look.pages)
            if (described.name == target.name) {
                art.title = described.title;
                art.text = described.text;
                art.figure = described.figure;
            }
        art.footer =
            (look.book.empty() ? std::string() : look.book + "  -  ") + "page " + std::to_string(number);
        for (const PageButton& button : target.virtualButtons)
            art.buttons.push_back({button.name, button.rect});
        out.push_back(std::move(art));
    }
    return out;
}

}  // namespace arbook::engine
