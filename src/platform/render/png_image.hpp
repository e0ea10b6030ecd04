#pragma once
// PNG files in and out of memory. Asset files come from outside the app, so the
// decoder refuses anything larger than its limits before allocating for it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace arbook::engine {

// 8-bit RGBA, rows top to bottom, no padding between rows.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct PngLimits {
    int maxWidth = 8192;
    int maxHeight = 8192;
    // Of the decoded RGBA pixels.
    std::size_t maxBytes = std::size_t{256} * 1024 * 1024;
};

// Every PNG colour type and bit depth comes out as 8-bit RGBA; transparency
// chunks become alpha and 16-bit samples are rounded to 8 bits. Gamma and
// colour-profile chunks are ignored: pixels are returned as stored.
// On failure `error` holds a short message for a person.
std::optional<DecodedImage> decodePng(std::span<const std::uint8_t> bytes, std::string& error,
                                      const PngLimits& limits = {});

// The bytes readPngSize needs: the signature and the IHDR chunk.
inline constexpr std::size_t pngHeaderBytes = 33;

// Width and height from the header alone, without decoding any pixels.
std::optional<std::pair<int, int>> readPngSize(std::span<const std::uint8_t> bytes, std::string& error);

// Writes `image` as an 8-bit RGBA PNG into `out` (replacing its contents).
bool encodePng(const DecodedImage& image, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace arbook::engine
