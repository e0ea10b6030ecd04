#pragma once
// Data assets: app-defined records of settings and content (a lesson's pages,
// a book's topics) kept in the content folder as `*.asset` files holding JSON:
//
//   {"type": "LessonData", "fields": {"title": "Magnets", "icon": {"asset": "icons/magnet.png"}}}
//
// A data asset type derives from DataAsset and registers as one:
//
//   ARBOOK_REGISTER(LessonData) {
//       t.dataAsset().base<DataAsset>().field("title", &LessonData::title);
//   }
//
// Its fields take the values scene files give (docs/content-format.md), except
// references to scene objects and event lists. Loading goes through
// AssetDatabase::load like any asset.
#include <memory>
#include <vector>

#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

class DataAsset : public Asset {
public:
    // Keeps an asset this one's fields reference alive as long as this one.
    void retain(std::shared_ptr<const void> asset) { retained_.push_back(std::move(asset)); }

private:
    std::vector<std::shared_ptr<const void>> retained_;
};

}  // namespace arbook::engine
