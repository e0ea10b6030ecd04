/*
 * Matches pages to database targets by name, decodes each target's PNG and flattens it onto white,
 * giving one RGB buffer per page in the order of the input.
 */
#include "platform/synthetic_video/page_colours.hpp"

#include <span>

#include "platform/render/png_image.hpp"

namespace arbook::engine {

std::vector<std::vector<std::uint8_t>> readPageColours(const std::vector<PageImage>& pages,
                                                       const PageDatabase& database,
                                                       const AssetDatabase& assets) {
    std::vector<std::vector<std::uint8_t>> out(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        for (const auto& target : database.targets()) {
            if (target.name != pages[i].name) continue;
            std::string error;
            auto bytes = assets.readFile(target.image, error);
            // Leaving the loop here keeps this page's entry empty; the other pages are still read.
            if (!bytes) break;
            PngLimits limits;
            limits.maxWidth = 4096;
            limits.maxHeight = 4096;
            auto image =
                decodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
                          error, limits);
            // The returned buffer carries no size of its own, so a picture of another size would
            // be read with the wrong row length.
            if (!image || image->width != pages[i].width || image->height != pages[i].height) break;
            std::vector<std::uint8_t>& rgb = out[i];
            const std::size_t count = static_cast<std::size_t>(image->width) * image->height;
            rgb.resize(count * 3);
            for (std::size_t p = 0; p < count; ++p) {
                const std::uint8_t* px = &image->rgba[p * 4];
                // Alpha blends towards white: a channel of 100 at alpha 128 gives (12800 + 32385)
                // / 255 = 177, and alpha 0 gives 255.
                for (int c = 0; c < 3; ++c)
                    rgb[p * 3 + c] = static_cast<std::uint8_t>((px[c] * px[3] + 255 * (255 - px[3])) / 255);
            }
            break;
        }
    }
    return out;
}

}  // namespace arbook::engine
