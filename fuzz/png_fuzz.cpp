// Feeds arbitrary bytes to the PNG decoder. Besides not crashing, anything it
// accepts must agree with the header reader and survive a re-encode intact.
#include "platform/render/png_image.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook::engine;
    const std::span<const std::uint8_t> bytes(data, size);
    // Small caps keep each run fast; the refusal path is the same at any size.
    const PngLimits limits{512, 512, std::size_t{1} << 20};
    std::string error;
    const auto size2d = readPngSize(bytes, error);
    const auto image = decodePng(bytes, error, limits);
    if (!image) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (!size2d || size2d->first != image->width || size2d->second != image->height ||
        image->rgba.size() !=
            static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4) {
        __builtin_trap();
    }
    std::vector<std::uint8_t> encoded;
    if (!encodePng(*image, encoded, error)) {
        __builtin_trap();
    }
    const auto again = decodePng(encoded, error, limits);
    if (!again || again->rgba != image->rgba) {
        __builtin_trap();
    }
    return 0;
}
