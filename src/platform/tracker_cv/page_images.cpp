// Reading a page database's pictures for the tracker.
#include <span>

#include "platform/ar/page_database.hpp"
#include "platform/render/png_image.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/tracker_cv/page_tracker.hpp"

namespace arbook::engine {

// Turns each target of the page database into a grey picture with its name, printed width and
// buttons. A target that cannot be read or decoded adds a line to `problems` and is skipped, so
// the other pages still load.
PageImage pageImageOf(std::string name, const DecodedImage& picture) {
    PageImage page;
    page.name = std::move(name);
    page.width = picture.width;
    page.height = picture.height;
    page.grey.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (std::size_t i = 0; i < page.grey.size(); ++i) {
        // The weights sum to 256, so the shift by 8 keeps white at exactly 255.
        const std::uint8_t* p = &picture.rgba[i * 4];
        // Transparent parts print as the paper.
        const int grey = (p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8;
        // Blends over white by alpha: black at alpha 128 gives 255 * 127 / 255 = 127.
        page.grey[i] = static_cast<std::uint8_t>((grey * p[3] + 255 * (255 - p[3])) / 255);
    }
    return page;
}

std::vector<PageImage> PageTracker::readPages(const PageDatabase& database, const AssetDatabase& assets,
                                              std::vector<std::string>& problems) {
    std::vector<PageImage> pages;
    const auto& targets = database.targets();
    // Too many targets refuse the whole database, not just the surplus, and no picture is read.
    if (targets.size() > maxTrackedPages) {
        problems.push_back("the page database holds " + std::to_string(targets.size()) +
                           " pages; the camera tracker learns at most " + std::to_string(maxTrackedPages));
        return pages;
    }
    for (const auto& target : targets) {
        std::string error;
        auto bytes = assets.readFile(target.image, error);
        if (!bytes) {
            problems.push_back("page \"" + target.name + "\": " + error);
            continue;
        }
        // The tracker needs no more than a print-sized page.
        PngLimits limits;
        limits.maxWidth = 4096;
        limits.maxHeight = 4096;
        auto image = decodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
                               error, limits);
        if (!image) {
            problems.push_back("page \"" + target.name + "\": " + target.image + ": " + error);
            continue;
        }
        PageImage page = pageImageOf(target.name, *image);
        page.widthMetres = target.width;
        // Rects stay fractions of the page; buildPageModel scales them, so x = 0.5 on an 800 px
        // wide page becomes 400.
        for (const auto& button : target.virtualButtons) page.buttons.push_back({button.name, button.rect});
        // Skipped targets leave no gap: if the second of three fails, the third lands at index 1.
        pages.push_back(std::move(page));
    }
    return pages;
}

}  // namespace arbook::engine
