#pragma once
// The printed look of a book's pages, beside its page database: a JSON file
// (content/ar/page_print.json in the demo book) that gives each page its
// title, text and figure:
//
//   {"book": "Science in 3D",
//    "pages": [{"name": "Lungs", "title": "The lungs", "figure": "lungs",
//               "text": ["Air comes in through the trachea ..."]}]}
//
// Pages it does not name get their target name as the title and a diagram.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tracker_cv/page_art.hpp"

namespace arbook::engine {

class PageDatabase;

struct PagePrintFile {
    std::string book;
    std::vector<PageArt> pages;  // without buttons: those come from the database
};

std::optional<PagePrintFile> parsePagePrintFile(std::string_view text, std::string& error);

// Every page of the database as it is to be drawn, in the database's order.
std::vector<PageArt> pageArtFor(const PageDatabase& database, const PagePrintFile& look);

}  // namespace arbook::engine
