#pragma once
// Textures: images the renderer samples, read from ".png" content files or
// made in memory and drawn into.
//
// Pixel rows run bottom-up: (0, 0) is the bottom-left pixel, as texture
// coordinates have it. PNG files store rows top-down, so loading flips them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math/color.hpp"
#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

// How coordinates outside the image read.
enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };
enum class FilterMode { Point, Bilinear, Trilinear };

class Texture : public Asset {
public:
    int width() const { return width_; }
    int height() const { return height_; }

    TextureWrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }
    FilterMode filterMode() const { return filterMode_; }
    void setFilterMode(FilterMode mode) { filterMode_ = mode; }

    // Each side may be 1 to this many pixels.
    static constexpr int maxSize = 16384;

protected:
    // Throws std::invalid_argument for a side outside 1..maxSize.
    Texture(int width, int height);

private:
    int width_;
    int height_;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
    FilterMode filterMode_ = FilterMode::Bilinear;
};

// 8-bit RGBA pixels kept in memory, readable and writable at any time.
class Texture2D : public Texture {
public:
    // A transparent black texture; throws std::invalid_argument for a side
    // outside 1..maxSize.
    Texture2D(int width, int height);

    // Reads a PNG file's bytes; nullptr with `error` set.
    static std::shared_ptr<Texture2D> fromPng(std::span<const std::uint8_t> bytes, std::string& error);

    // Coordinates outside the texture wrap by wrapMode().
    Color getPixel(int x, int y) const;
    // Channels are clamped to [0, 1] and rounded to 8 bits; coordinates
    // outside the texture are ignored.
    void setPixel(int x, int y, const Color& color);
    void fill(const Color& color);
    // Row by row from the bottom; throws std::invalid_argument unless there
    // are exactly width() * height() colours.
    void setPixels(std::span<const Color> colors);
    std::vector<Color> getPixels() const;
    // RGBA bytes, row by row from the bottom.
    std::span<const std::uint8_t> rawData() const { return pixels_; }
    // The same bytes, to write in place (a video's frames); apply() after.
    std::span<std::uint8_t> writablePixels() { return pixels_; }

    // Marks the pixels written so far ready to draw: the renderer takes a
    // texture's pixels again when its updateCount() has changed.
    void apply() { ++updateCount_; }
    std::uint32_t updateCount() const { return updateCount_; }

private:
    std::size_t offsetOf(int x, int y) const;
    std::vector<std::uint8_t> pixels_;
    std::uint32_t updateCount_ = 0;
};

}  // namespace arbook::engine
