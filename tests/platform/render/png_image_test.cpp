/*
 * Tests PNG decoding, encoding and size reading with files built in memory. Files in formats other
 * than 8-bit RGBA come from StoredPng: packRow lays out its samples as file bytes, and writeStage
 * hands them to libpng. Plain RGBA files come from the project's own encoder fed with gradient
 * pictures. The damage tests start from such a valid file and change its bytes, recomputing
 * checksums where the decoder should get past them to a later check. Refusals are told apart by
 * their error text, so the wording of the messages is part of what is tested.
 */
#include "platform/render/png_image.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace arbook::engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A PNG as it sits in the file: one sample per channel per pixel (or one
// palette index), before any conversion to RGBA. Written with libpng's full
// API so every colour type and depth the decoder must handle can be made.
struct StoredPng {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    // Row by row with channels side by side. Sixteen bits hold a sample of any PNG depth; the
    // values must fit bitDepth, because packRow does not mask them.
    std::vector<std::uint16_t> samples;
    std::vector<png_color> palette = {};
    // May be shorter than the palette: entries without an alpha value are opaque.
    std::vector<png_byte> paletteAlpha = {};
    std::optional<png_color_16> transparentColor = {};
};

// Grey and palette images fall to the default, since both store a single number per pixel.
int channelsOf(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGBA:
            return 4;
        default:
            return 1;
    }
}

// Turns one row of samples into the bytes PNG stores. Samples lie side by side, so row y starts at
// y times the number of samples per row.
Bytes packRow(const StoredPng& source, int y) {
    const std::size_t count = static_cast<std::size_t>(source.width) * channelsOf(source.colorType);
    const std::uint16_t* samples = source.samples.data() + y * count;
    Bytes row;
    if (source.bitDepth == 16) {
        for (std::size_t i = 0; i < count; ++i) {
            // PNG stores 16-bit samples with the high byte first, whatever the byte order of the
            // machine.
            row.push_back(static_cast<std::uint8_t>(samples[i] >> 8));
            row.push_back(static_cast<std::uint8_t>(samples[i] & 0xFF));
        }
    } else if (source.bitDepth == 8) {
        row.assign(samples, samples + count);
    } else {
        // Rounds up to whole bytes, as every PNG row starts on a new byte: three 1-bit samples
        // need (3 + 7) / 8 = 1 byte. It starts at zero because samples are merged in with OR.
        row.assign((count * source.bitDepth + 7) / 8, 0);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t bit = i * source.bitDepth;
            // The leftmost sample takes the highest bits. For the 2-bit samples 0, 1, 2, 3 the
            // shifts are 6, 4, 2 and 0, giving 16 + 8 + 3 = 27 in one byte. Depths of 1, 2 and 4
            // divide 8, so no sample crosses a byte boundary.
            row[bit / 8] |= static_cast<std::uint8_t>(samples[i] << (8 - source.bitDepth - bit % 8));
        }
    }
    return row;
}

// libpng hands back the pointer given to png_set_write_fn, which must therefore be a Bytes that
// outlives the writing.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Bytes in memory need no flushing, but the function must exist: given null, libpng would fall
// back to its own flush, which treats the output pointer as a FILE.
void flushNothing(png_structp) {}

// Holds the libpng calls that write the file, apart from the code that owns memory. An error jumps
// back to setjmp and skips destructors, so this function creates no object that has one; the
// vectors belong to the caller.
bool writeStage(png_structp png, png_infop info, const StoredPng* source, bool interlaced, png_bytepp rows,
                Bytes* out) {
    // setjmp returns 0 when first called and non-zero when libpng reports an error, which ends up
    // here as a false result.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, out, appendBytes, flushNothing);
    png_set_IHDR(png, info, source->width, source->height, source->bitDepth, source->colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!source->palette.empty()) {
        png_set_PLTE(png, info, source->palette.data(), static_cast<int>(source->palette.size()));
    }
    // The same PNG chunk carries two kinds of transparency: a list of alpha values for palette
    // images here, and a single transparent colour for grey or RGB images below.
    if (!source->paletteAlpha.empty()) {
        png_set_tRNS(png, info, source->paletteAlpha.data(), static_cast<int>(source->paletteAlpha.size()),
                     nullptr);
    }
    if (source->transparentColor) {
        png_set_tRNS(png, info, nullptr, 0, &*source->transparentColor);
    }
    png_write_info(png, info);
    // The whole picture is passed at once, so libpng itself goes through the passes of an
    // interlaced image.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

Bytes writeStored(const StoredPng& source, bool interlaced = false) {
    std::vector<Bytes> packed;
    std::vector<png_bytep> rows;
    for (int y = 0; y < source.height; ++y) {
        packed.push_back(packRow(source, y));
    }
    // libpng receives bare pointers into packed, so packed must stay alive and unchanged until
    // writeStage returns.
    for (auto& row : packed) {
        rows.push_back(row.data());
    }
    Bytes out;
    // Null error handlers select libpng's default handling, which jumps to the point set in
    // writeStage.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool written = writeStage(png, info, &source, interlaced, rows.data(), &out);
    // Both structures are released before the check, on success and on failure alike.
    png_destroy_write_struct(&png, &info);
    EXPECT_TRUE(written);
    return out;
}

Bytes encodeOrFail(const DecodedImage& image) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(encodePng(image, out, error)) << error;
    return out;
}

// A picture whose four channels all vary, so swapped channels, rows or columns show up. The casts
// keep the low eight bits: x = 7 gives 7 * 37 = 259, stored as 3. Alpha varies too, which catches
// a decoder that forces opaque pixels or multiplies colours by alpha.
DecodedImage gradient(int width, int height) {
    DecodedImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.rgba.push_back(static_cast<std::uint8_t>(x * 37 + y));
            image.rgba.push_back(static_cast<std::uint8_t>(y * 53 + 7));
            image.rgba.push_back(static_cast<std::uint8_t>((x ^ y) * 11));
            image.rgba.push_back(static_cast<std::uint8_t>(255 - x * y));
        }
    }
    return image;
}

// The CRC-32 that ends every PNG chunk, worked out bit by bit. It starts with all bits set and
// inverts the result at the end, as PNG requires; without a matching value an edited chunk would
// be refused for its checksum alone.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return ~crc;
}

void putBigEndian32(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value >> 24);
    p[1] = static_cast<std::uint8_t>(value >> 16);
    p[2] = static_cast<std::uint8_t>(value >> 8);
    p[3] = static_cast<std::uint8_t>(value);
}

// Rewrites the header's size with a valid checksum, leaving the pixel data as it was.
Bytes withClaimedSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    // The 8-byte signature, chunk length and chunk type put the width at byte 16 and the height at
    // 20. The checksum covers the type and 13 data bytes, which is 17 bytes from offset 12, and is
    // stored at 29. It must be computed last, over the new size.
    putBigEndian32(png.data() + 16, width);
    putBigEndian32(png.data() + 20, height);
    putBigEndian32(png.data() + 29, crc32(png.data() + 12, 17));
    return png;
}

// Searching backwards from position 0 can only match at the very start, so the rest of the text is
// not scanned.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

struct ConversionCase {
    const char* name;
    StoredPng stored;
    Bytes expectedRgba;
};

const png_color kRed{255, 0, 0};
const png_color kGreen{0, 255, 0};
const png_color kBlue{0, 0, 255};
const png_color kWhite{255, 255, 255};

// Low depths are stretched to the full range: 2-bit values are multiplied by 85 and 4-bit values
// by 17, so 5 becomes 85. 16-bit values are divided by 257 and rounded, so 0x0080 becomes 0. In
// the colour key cases only the pixel that equals the key exactly turns transparent; its
// neighbour, one step away, stays opaque.
const ConversionCase kConversionCases[] = {
    {"Rgba8",
     {2, 1, PNG_COLOR_TYPE_RGBA, 8, {10, 20, 30, 40, 250, 251, 252, 0}},
     {10, 20, 30, 40, 250, 251, 252, 0}},
    {"Rgb8", {2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 200, 100, 50}}, {1, 2, 3, 255, 200, 100, 50, 255}},
    {"Grey8",
     {3, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 128, 255}},
     {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}},
    {"GreyAlpha8", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {7, 100, 200, 0}}, {7, 7, 7, 100, 200, 200, 200, 0}},
    {"Grey1",
     {3, 1, PNG_COLOR_TYPE_GRAY, 1, {1, 0, 1}},
     {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
    {"Grey2",
     {4, 1, PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2, 3}},
     {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
    {"Grey4", {2, 1, PNG_COLOR_TYPE_GRAY, 4, {5, 15}}, {85, 85, 85, 255, 255, 255, 255, 255}},
    {"Palette8WithAlpha",
     {3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}, {kRed, kGreen, kBlue}, {128}},
     {255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 255}},
    {"Palette2",
     {2, 2, PNG_COLOR_TYPE_PALETTE, 2, {3, 0, 1, 2}, {kRed, kGreen, kBlue, kWhite}},
     {255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}},
    {"Rgb8ColourKey",
     {2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 10, 20, 31}, {}, {}, png_color_16{0, 10, 20, 30, 0}},
     {10, 20, 30, 0, 10, 20, 31, 255}},
    {"Grey8ColourKey",
     {2, 1, PNG_COLOR_TYPE_GRAY, 8, {50, 51}, {}, {}, png_color_16{0, 0, 0, 0, 50}},
     {50, 50, 50, 0, 51, 51, 51, 255}},
    // 0x12F0 rounds to 19; taking the high byte alone would give 18.
    {"Grey16",
     {3, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12F0, 0xFFFF, 0x0080}},
     {19, 19, 19, 255, 255, 255, 255, 255, 0, 0, 0, 255}},
    {"Rgb16", {1, 1, PNG_COLOR_TYPE_RGB, 16, {0x0000, 0x8080, 0xFFFF}}, {0, 128, 255, 255}},
    {"Rgba16", {1, 1, PNG_COLOR_TYPE_RGBA, 16, {0xFFFF, 0x0000, 0x12F0, 0x8080}}, {255, 0, 19, 128}},
    {"GreyAlpha16", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x12F0, 0x0101}}, {19, 19, 19, 1}},
};

// GoogleTest finds this by overload and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const ConversionCase& testCase, std::ostream* out) { *out << testCase.name; }

class PngConversion : public ::testing::TestWithParam<std::tuple<ConversionCase, bool>> {};

TEST_P(PngConversion, DecodesToRgba8) {
    const auto& [testCase, interlaced] = GetParam();
    const Bytes file = writeStored(testCase.stored, interlaced);
    std::string error;
    const auto image = decodePng(file, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, testCase.stored.width);
    EXPECT_EQ(image->height, testCase.stored.height);
    EXPECT_EQ(image->rgba, testCase.expectedRgba);
}

// Combine runs every case twice, stored plainly and interlaced, and both must decode to the same
// pixels.
INSTANTIATE_TEST_SUITE_P(AllColourTypes, PngConversion,
                         ::testing::Combine(::testing::ValuesIn(kConversionCases), ::testing::Bool()),
                         [](const auto& info) {
                             // Test names must be unique within the suite, so the interlaced run
                             // of a case needs its own ending.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Interlaced" : "");
                         });

TEST(PngImage, EncodeDecodeRoundTripIsExact) {
    const DecodedImage original = gradient(13, 11);
    const Bytes file = encodeOrFail(original);
    std::string error;
    const auto decoded = decodePng(file, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, 13);
    EXPECT_EQ(decoded->height, 11);
    EXPECT_EQ(decoded->rgba, original.rgba);
    EXPECT_EQ(readPngSize(file, error), (std::pair{13, 11}));
}

// At 13 by 11 pixels each of the seven interlacing passes holds some pixels, which the tiny
// pictures of the conversion cases cannot offer.
TEST(PngImage, InterlacedMatchesProgressiveOverAllPasses) {
    StoredPng stored{13, 11, PNG_COLOR_TYPE_RGBA, 8, {}};
    const DecodedImage original = gradient(13, 11);
    stored.samples.assign(original.rgba.begin(), original.rgba.end());
    std::string error;
    const auto decoded = decodePng(writeStored(stored, true), error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->rgba, original.rgba);
}

struct LimitCase {
    const char* name;
    PngLimits limits;
    int width;
    int height;
    bool accepted;
};

// Limits are given as width, height and decoded bytes. A 4 by 4 picture takes 4 * 4 * 4 = 64 bytes
// as RGBA, so 64 is accepted and 63 refused: a value equal to the cap still passes. Empty braces
// select the default limits.
const LimitCase kLimitCases[] = {
    {"WidthOverCap", {16, 16, 1 << 20}, 17, 3, false}, {"HeightOverCap", {16, 2, 1 << 20}, 1, 3, false},
    {"WidthAtCap", {16, 16, 1 << 20}, 16, 3, true},    {"BytesOverCap", {100, 100, 63}, 4, 4, false},
    {"BytesAtCap", {100, 100, 64}, 4, 4, true},        {"DefaultWidthOverCap", {}, 8193, 1, false},
    {"DefaultWidthAtCap", {}, 8192, 1, true},
};

void PrintTo(const LimitCase& testCase, std::ostream* out) { *out << testCase.name; }

class PngLimitsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PngLimitsTest, RefusesImagesBeyondLimits) {
    const LimitCase& testCase = GetParam();
    const Bytes file = encodeOrFail(gradient(testCase.width, testCase.height));
    std::string error;
    const auto image = decodePng(file, error, testCase.limits);
    if (testCase.accepted) {
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width, testCase.width);
    } else {
        EXPECT_FALSE(image);
        EXPECT_EQ(error, "image too large (" + std::to_string(testCase.width) + " x " +
                             std::to_string(testCase.height) + ")");
    }
}

INSTANTIATE_TEST_SUITE_P(Caps, PngLimitsTest, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngImage, HeaderPromisingMorePixelsThanTheFileHoldsIsDamaged) {
    // 8000 stays below the default width cap of 8192, so the refusal has to come from comparing
    // the claimed size with the file's length, not from the limits.
    const Bytes file = withClaimedSize(encodeOrFail(gradient(1, 1)), 8000, 8000);
    std::string error;
    EXPECT_EQ(readPngSize(file, error), (std::pair{8000, 8000})) << error;
    EXPECT_FALSE(decodePng(file, error));
    EXPECT_EQ(error, "damaged PNG data: file too short for its image size");
}

TEST(PngImage, ChunkBeforeTheHeaderIsDamaged) {
    const Bytes valid = encodeOrFail(gradient(3, 3));
    // A complete text chunk: a length of 2, the type, and two data bytes. Its checksum leaves out
    // the length field, hence the offset of 4, and is valid, so only the chunk's position is
    // wrong.
    Bytes text = {0, 0, 0, 2, 't', 'E', 'X', 't', 'a', 0};
    Bytes crc(4);
    putBigEndian32(crc.data(), crc32(text.data() + 4, text.size() - 4));
    text.insert(text.end(), crc.begin(), crc.end());
    // The chunk goes right after the 8-byte signature, ahead of the header chunk that PNG requires
    // to be first.
    Bytes file(valid.begin(), valid.begin() + 8);
    file.insert(file.end(), text.begin(), text.end());
    file.insert(file.end(), valid.begin() + 8, valid.end());
    std::string error;
    EXPECT_FALSE(readPngSize(file, error));
    EXPECT_FALSE(decodePng(file, error));
    EXPECT_EQ(error, "damaged PNG data: missing IHDR header");
}

TEST(PngImage, TruncatedFilesAreDamaged) {
    const Bytes file = encodeOrFail(gradient(40, 30));
    // The cuts fall after the signature, inside the header, right after it, and at later points.
    // Taking off 12 bytes removes exactly the closing chunk and 1 byte damages its checksum, so
    // even a file with all its pixel data must be refused without a proper end.
    for (const std::size_t keep : {std::size_t{8}, std::size_t{20}, std::size_t{33}, std::size_t{45},
                                   file.size() / 2, file.size() - 12, file.size() - 1}) {
        SCOPED_TRACE(keep);
        const std::span<const std::uint8_t> cut(file.data(), keep);
        std::string error;
        EXPECT_FALSE(decodePng(cut, error));
        EXPECT_TRUE(startsWith(error, "damaged PNG data: ")) << error;
        // The signature takes 8 bytes and the header chunk 4 + 4 + 13 + 4 = 25, so from 33 bytes
        // on the size can be read although the picture cannot be decoded.
        EXPECT_EQ(readPngSize(cut, error).has_value(), keep >= 33);
    }
}

TEST(PngImage, CorruptedPixelDataIsDamaged) {
    Bytes file = encodeOrFail(gradient(40, 30));
    file[file.size() / 2] ^= 0x5A;
    std::string error;
    EXPECT_FALSE(decodePng(file, error));
    EXPECT_TRUE(startsWith(error, "damaged PNG data: ")) << error;
}

TEST(PngImage, GarbageIsRefused) {
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    Bytes noise(4096);
    for (auto& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    std::string error;
    EXPECT_FALSE(decodePng({}, error));
    EXPECT_EQ(error, "not a PNG file");
    EXPECT_FALSE(decodePng(noise, error));
    EXPECT_EQ(error, "not a PNG file");
    EXPECT_FALSE(readPngSize(noise, error));
    EXPECT_EQ(error, "not a PNG file");

    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // With a genuine signature in front, the same noise gets past the first check, and the error
    // must change from "not a PNG file" to damaged data.
    std::copy(signature.begin(), signature.end(), noise.begin());
    EXPECT_FALSE(decodePng(noise, error));
    EXPECT_TRUE(startsWith(error, "damaged PNG data: ")) << error;
    EXPECT_FALSE(readPngSize(noise, error));
    EXPECT_TRUE(startsWith(error, "damaged PNG data: ")) << error;
}

TEST(PngImage, EncodeRefusesInconsistentImages) {
    // A 2 by 2 picture needs 16 bytes, so 15 and 20 are both refused. The empty picture is refused
    // although its buffer length agrees with its size, and a negative width is refused too.
    const DecodedImage cases[] = {
        {0, 0, {}},
        {2, 2, Bytes(15)},
        {2, 2, Bytes(20)},
        {-1, 4, Bytes(16)},
    };
    for (const auto& image : cases) {
        // The output starts with old bytes to show that a refused call empties it instead of
        // leaving stale data behind.
        Bytes out{1, 2, 3};
        std::string error;
        EXPECT_FALSE(encodePng(image, out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
}  // namespace arbook::engine
