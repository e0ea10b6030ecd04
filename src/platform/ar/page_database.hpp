#pragma once
// The page database: the printed pages the tracker can recognise. A content
// file with the extension ".pages" holds JSON (docs/ar.md):
//
//   {"targets": [
//     {"name": "Lungs", "image": "images/page_lungs.png", "width": 0.21,
//      "virtualButtons": [{"name": "ShowInside", "rect": [0.1, 0.1, 0.3, 0.2]}]}]}
//
// `image` is a content-relative PNG of the page as printed, `width` its
// printed width in metres (the height follows from the image's proportions).
// A virtual button's `rect` is [x, y, width, height] as fractions of the
// page, from its top-left corner, x to the right and y down, as in the image.
//
// A file with problems is refused whole; each problem names its JSON path
// ("targets[1].virtualButtons[0].rect: ..."), and the asset database adds
// the file.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math/rect.hpp"
#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

struct PageButton {
    std::string name;
    Rect rect;  // fractions of the page, origin top-left, y down
};

struct PageTarget {
    std::string name;
    std::string image;    // content-relative PNG
    float width = 0.0f;   // metres, as printed
    float height = 0.0f;  // metres, from the image's proportions
    std::vector<PageButton> virtualButtons;

    const PageButton* findButton(std::string_view buttonName) const;
};

class PageDatabase final : public Asset {
public:
    // `assets` checks and measures the page images; nullptr with `error`
    // (the problems joined by "; ") when the text is refused.
    static std::shared_ptr<PageDatabase> parse(std::string_view text, const AssetDatabase& assets,
                                               std::string& error);

    const std::vector<PageTarget>& targets() const { return targets_; }
    const PageTarget* find(std::string_view targetName) const;

private:
    std::vector<PageTarget> targets_;
};

}  // namespace arbook::engine
