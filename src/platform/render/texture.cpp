/*
 * Keeps RGBA pixels as bytes, converts them to and from float colours, and loads PNG files into
 * textures. loadPng() reads the size from the header, asks the database whether the unpacked
 * pixels fit its budget, and only then decodes and records the cost. The pixel writers change
 * bytes without raising the update count, so a caller must finish with apply() for the renderer to
 * take the new pixels.
 */
#include "platform/render/texture.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/core/reflection.hpp"
#include "platform/render/png_image.hpp"

namespace arbook::engine {

namespace {

// Used in the base class initialisers, so a bad side throws before Texture2D sizes its pixel
// buffer. The largest buffer is therefore 16384 * 16384 * 4 bytes, or 1 GiB.
int checkedSide(int side, const char* which) {
    if (side < 1 || side > Texture::maxSize)
        throw std::invalid_argument("texture " + std::string(which) + " " + std::to_string(side) +
                                    " is out of range (1 to " + std::to_string(Texture::maxSize) + ")");
    return side;
}

std::uint8_t toByte(float channel) {
    // Written so that NaN lands on 0 rather than in a conversion with no defined result.
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The tests above keep the value
    // within a byte's range, infinities included.
    return static_cast<std::uint8_t>(channel * 255.0f + 0.5f);
}

// Inverse of toByte() for stored values: a byte read as a channel and written back is unchanged.
float toChannel(std::uint8_t byte) { return static_cast<float>(byte) / 255.0f; }

// Maps one coordinate into 0..size - 1 for every mode; size must be at least 1, which the texture
// constructor ensures.
int wrap(int coordinate, int size, TextureWrapMode mode) {
    if (coordinate >= 0 && coordinate < size) return coordinate;
    switch (mode) {
        case TextureWrapMode::Repeat: {
            // The C++ remainder keeps the sign of the coordinate: with size 4, -1 % 4 is -1, and
            // adding 4 gives pixel 3.
            int m = coordinate % size;
            return m < 0 ? m + size : m;
        }
        case TextureWrapMode::Mirror: {
            // One period is the image followed by its reflection, with the edge pixel doubled.
            // With size 4 the period is 8: coordinate 5 reads 7 - 5 = 2, and -1 becomes 7, which
            // reads 0.
            int period = 2 * size;
            int m = coordinate % period;
            if (m < 0) m += period;
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::MirrorOnce:
            // Reflects only about the lower edge, then clamps: with size 4, -1 reads 0, -2 reads
            // 1, and -6 reads 3. Adding 1 before negating keeps the lowest int from overflowing.
            return std::clamp(coordinate < 0 ? -(coordinate + 1) : coordinate, 0, size - 1);
        case TextureWrapMode::Clamp:
            break;
    }
    return std::clamp(coordinate, 0, size - 1);
}

std::shared_ptr<Asset> loadPng(const AssetLoadContext& context, std::string_view bytes, std::string& error) {
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    // The header tells what the pixels take before any is unpacked.
    const auto size = readPngSize(data, error);
    if (!size) return nullptr;
    // Four bytes per pixel, multiplied as size_t so that a large picture does not overflow an int.
    const std::size_t decoded =
        static_cast<std::size_t>(size->first) * static_cast<std::size_t>(size->second) * 4;
    // Without a database there is no budget, and the picture is decoded unconditionally.
    if (context.database)
        if (auto refusal = context.database->decodeRefusal(decoded)) {
            error = *refusal;
            return nullptr;
        }
    auto texture = Texture2D::fromPng(data, error);
    // Charged only once a texture exists, with the same figure the budget was asked about, so a
    // failed decode costs nothing.
    if (texture && context.database) context.database->chargeDecoded(texture, decoded);
    return texture;
}

}  // namespace

Texture::Texture(int width, int height)
    : width_(checkedSide(width, "width")), height_(checkedSide(height, "height")) {}

Texture2D::Texture2D(int width, int height)
    : Texture(width, height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0) {}

std::shared_ptr<Texture2D> Texture2D::fromPng(std::span<const std::uint8_t> bytes, std::string& error) {
    auto image = decodePng(bytes, error);
    // Ties the decoder's limits to the texture's, so the constructor below cannot throw for a
    // decoded picture that is too large.
    static_assert(PngLimits{}.maxWidth <= maxSize && PngLimits{}.maxHeight <= maxSize,
                  "every image the decoder accepts must fit a texture");
    if (!image) return nullptr;
    auto texture = std::make_shared<Texture2D>(image->width, image->height);
    const std::size_t rowBytes = static_cast<std::size_t>(image->width) * 4;
    // Flips the rows: in a picture 3 high, file row 0 lands in texture row 2 and file row 2 in row
    // 0.
    for (int row = 0; row < image->height; ++row)
        std::memcpy(texture->pixels_.data() + static_cast<std::size_t>(image->height - 1 - row) * rowBytes,
                    image->rgba.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
    return texture;
}

// Byte index of a pixel's red channel; at width 4, (1, 2) gives (2 * 4 + 1) * 4 = 36. It checks
// nothing, so callers must wrap or reject coordinates first.
std::size_t Texture2D::offsetOf(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) + static_cast<std::size_t>(x)) *
           4;
}

Color Texture2D::getPixel(int x, int y) const {
    const std::uint8_t* p =
        pixels_.data() + offsetOf(wrap(x, width(), wrapMode()), wrap(y, height(), wrapMode()));
    return {toChannel(p[0]), toChannel(p[1]), toChannel(p[2]), toChannel(p[3])};
}

void Texture2D::setPixel(int x, int y, const Color& color) {
    // Writes do not follow the wrap mode as getPixel() does, so drawing past an edge cannot
    // reappear on the opposite side.
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    std::uint8_t* p = pixels_.data() + offsetOf(x, y);
    p[0] = toByte(color.r);
    p[1] = toByte(color.g);
    p[2] = toByte(color.b);
    p[3] = toByte(color.a);
}

void Texture2D::fill(const Color& color) {
    const std::uint8_t rgba[4] = {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(pixels_.data() + i, rgba, 4);
}

void Texture2D::setPixels(std::span<const Color> colors) {
    const std::size_t count = pixels_.size() / 4;
    // Checked before the first write, so a wrong count leaves the texture untouched.
    if (colors.size() != count)
        throw std::invalid_argument("setPixels needs " + std::to_string(count) + " colours for a " +
                                    std::to_string(width()) + " x " + std::to_string(height()) +
                                    " texture, got " + std::to_string(colors.size()));
    for (std::size_t i = 0; i < count; ++i) {
        pixels_[i * 4 + 0] = toByte(colors[i].r);
        pixels_[i * 4 + 1] = toByte(colors[i].g);
        pixels_[i * 4 + 2] = toByte(colors[i].b);
        pixels_[i * 4 + 3] = toByte(colors[i].a);
    }
}

std::vector<Color> Texture2D::getPixels() const {
    std::vector<Color> colors(pixels_.size() / 4);
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = {toChannel(pixels_[i * 4 + 0]), toChannel(pixels_[i * 4 + 1]),
                     toChannel(pixels_[i * 4 + 2]), toChannel(pixels_[i * 4 + 3])};
    return colors;
}

ARBOOK_REGISTER_ASSET_LOADER(".png", &loadPng);

}  // namespace arbook::engine

ARBOOK_ENUM(arbook::engine::TextureWrapMode, "TextureWrapMode",
            {{"Repeat", arbook::engine::TextureWrapMode::Repeat},
             {"Clamp", arbook::engine::TextureWrapMode::Clamp},
             {"Mirror", arbook::engine::TextureWrapMode::Mirror},
             {"MirrorOnce", arbook::engine::TextureWrapMode::MirrorOnce}});
ARBOOK_ENUM(arbook::engine::FilterMode, "FilterMode",
            {{"Point", arbook::engine::FilterMode::Point},
             {"Bilinear", arbook::engine::FilterMode::Bilinear},
             {"Trilinear", arbook::engine::FilterMode::Trilinear}});

// Width and height have no setter because the pixel buffer is sized once, at construction.
ARBOOK_REGISTER(arbook::engine::Texture) {
    using arbook::engine::Texture;
    t.object()
        .base<arbook::engine::Asset>()
        .property("width", &Texture::width)
        .property("height", &Texture::height)
        .property("wrapMode", &Texture::wrapMode, &Texture::setWrapMode)
        .property("filterMode", &Texture::filterMode, &Texture::setFilterMode);
}
ARBOOK_REGISTER(arbook::engine::Texture2D) { t.object().base<arbook::engine::Texture>(); }
