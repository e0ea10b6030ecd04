#pragma once
// The pages' pictures in colour, for synthetic camera frames in colour (the
// tracker itself learns them grey).
#include <cstdint>
#include <vector>

#include "platform/ar/page_database.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/tracker_cv/page_tracker.hpp"

namespace arbook::engine {

// One RGB picture (rows top to bottom, transparent parts as white paper)
// per page of `pages`, read from the picture `database` names for it; an
// empty one where the page is not in `database` or its picture cannot be
// read at the page's size.
std::vector<std::vector<std::uint8_t>> readPageColours(const std::vector<PageImage>& pages,
                                                       const PageDatabase& database,
                                                       const AssetDatabase& assets);

}  // namespace arbook::engine
