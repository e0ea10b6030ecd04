/*
 * Turns PNG bytes into 8-bit RGBA pixels and back through libpng, entirely in memory. Decoding
 * moves from cheap checks to costly work: the header is parsed by hand and held against the
 * limits, libpng reads up to the pixel data, the promised pixel count is weighed against the bytes
 * left, and then the pixel buffer is allocated and filled. A PngIo carries the read position,
 * output vector and error text between callbacks and callers. libpng fails by longjmp into the
 * stage functions, which turn it into false, so objects with destructors stay in their callers.
 */
#include "platform/render/png_image.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace arbook::engine {
namespace {

constexpr std::size_t kSignatureSize = 8;
// Signature, IHDR length and type, 13 bytes of IHDR data, CRC.
constexpr std::size_t kHeaderSize = pngHeaderBytes;
// The largest signed 32-bit value, so a size that passes this bound converts to int unchanged.
constexpr std::uint32_t kMaxDimension = 0x7FFFFFFFu;
// Deflate cannot expand its input more than about 1032 times, so a file that
// promises more pixels than its remaining bytes could hold is refused before
// the pixel buffer is allocated for it.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// A cap on what libpng buffers for any one chunk it keeps.
constexpr png_alloc_size_t kMaxChunkBytes = 8u * 1024 * 1024;

// Shared with libpng's callbacks as a plain struct: they run in frames that a
// longjmp may cut through, so nothing here may need a destructor.
struct PngIo {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // Never exceeds size, because readFromMemory checks before each advance; size - offset
    // therefore cannot wrap.
    std::size_t offset = 0;
    // Not owned. Set for encoding and left null for decoding.
    std::vector<std::uint8_t>* output = nullptr;
    char message[160] = {};
};

// libpng requires its error handler not to return. The text is copied into PngIo first, cut to 159
// characters if longer, so the caller can still report it after the jump.
void onPngError(png_structp png, png_const_charp message) {
    auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
    std::snprintf(io->message, sizeof io->message, "%s", message != nullptr ? message : "unknown error");
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep target, png_size_t length) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding length to offset, which could overflow. With
    // size 100 and offset 96, a request for 8 bytes fails because 4 remain.
    if (length > io->size - io->offset) {
        png_error(png, "file ends too early");
    }
    std::memcpy(target, io->data + io->offset, length);
    io->offset += length;
}

void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    // The failure is only noted inside the handler. png_error leaves by longjmp, and jumping out
    // of a catch block would skip the end of its exception handling.
    bool stored = true;
    try {
        io->output->insert(io->output->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored) {
        png_error(png, "out of memory");
    }
}

// The vector needs no flushing, but a null callback would select libpng's default, which treats
// the io pointer as a FILE.
void flushNothing(png_structp) {}

// Owns libpng's read and info structs and frees them on every return path of the caller. libpng
// keeps the address of `io` for its error callback, so the PngIo must be declared first and
// outlive this object.
class ReadHandles {
public:
    explicit ReadHandles(PngIo& io) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, onPngError, onPngWarning);
        if (png_ != nullptr) {
            info_ = png_create_info_struct(png_);
        }
    }
    ~ReadHandles() {
        if (png_ != nullptr) {
            png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
        }
    }
    ReadHandles(const ReadHandles&) = delete;
    ReadHandles& operator=(const ReadHandles&) = delete;

    // Either allocation can fail. The destructor still frees a read struct that never got its info
    // struct.
    bool valid() const { return png_ != nullptr && info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// The writing counterpart of ReadHandles, with the same lifetime rule for `io`; libpng has
// separate create and destroy calls for writing.
class WriteHandles {
public:
    explicit WriteHandles(PngIo& io) {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, onPngError, onPngWarning);
        if (png_ != nullptr) {
            info_ = png_create_info_struct(png_);
        }
    }
    ~WriteHandles() {
        if (png_ != nullptr) {
            png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr);
        }
    }
    WriteHandles(const WriteHandles&) = delete;
    WriteHandles& operator=(const WriteHandles&) = delete;

    bool valid() const { return png_ != nullptr && info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Must run after png_read_info, since the choices depend on the file's colour type, and before
// png_read_update_info, which applies them. An 8-bit grey sample of 90 without a tRNS chunk comes
// out as 90, 90, 90, 255.
void requestRgba8(png_structp png, png_infop info) {
    const png_byte colorType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    const bool hasTransparencyChunk = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (hasTransparencyChunk) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16) {
        png_set_scale_16(png);
    }
    // Palette images have the colour bit set too, so they skip this step; their expansion was
    // requested above.
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(png);
    }
    // Opaque alpha is added just where neither the colour type nor a tRNS chunk supplies one,
    // keeping the result at four channels.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparencyChunk) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    // Has to be requested before png_read_update_info, so that png_read_image merges the passes of
    // an interlaced file into full rows.
    png_set_interlace_handling(png);
}

// The functions that call setjmp hold only plain values, so a longjmp back
// into them skips no destructor.
bool readHeaderStage(png_structp png, png_infop info, PngIo* io) {
    // setjmp gives 0 on the direct call and 1 when onPngError jumps back, so this branch is the
    // failure path of the libpng calls below.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, io, readFromMemory);
    // Our own limits give a clearer message than libpng's, so libpng's are opened wide.
    png_set_user_limits(png, kMaxDimension, kMaxDimension);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    // Only PLTE and tRNS shape the pixels; text, profiles and the rest are
    // skipped unread. libpng otherwise allocates whatever length a text chunk
    // claims before finding out the file is far shorter.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // Stops where the first IDAT chunk's data begins, so io->offset then tells decodePng how many
    // bytes are left for pixels.
    png_read_info(png, info);
    return true;
}

bool readPixelsStage(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    requestRgba8(png, info);
    png_read_update_info(png, info);
    // The caller spaces its rows 4 bytes per pixel apart, so a longer row would be written past
    // its place. png_error jumps to the setjmp above and nothing is read.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(png_get_image_width(png, info)) * 4) {
        png_error(png, "unsupported pixel layout");
    }
    png_read_image(png, rows);
    // Reads on to the closing chunk, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    return true;
}

bool writeStage(png_structp png, png_infop info, PngIo* io, png_uint_32 width, png_uint_32 height,
                png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, io, writeToVector, flushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

bool hasSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSignatureSize && png_sig_cmp(bytes.data(), 0, kSignatureSize) == 0;
}

std::string damaged(const char* detail) { return std::string("damaged PNG data: ") + detail; }

std::string tooLarge(std::uint64_t width, std::uint64_t height) {
    return "image too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
}

bool fitsLimits(std::uint64_t width, std::uint64_t height, const PngLimits& limits) {
    // Refused before the casts below, which would turn a limit of -1 into a huge unsigned one.
    if (limits.maxWidth <= 0 || limits.maxHeight <= 0) {
        return false;
    }
    if (width > static_cast<std::uint64_t>(limits.maxWidth) ||
        height > static_cast<std::uint64_t>(limits.maxHeight)) {
        return false;
    }
    // Counts pixels at 4 bytes each. The default 256 MiB allows 67,108,864 pixels, exactly 8192 x
    // 8192.
    return width * height <= limits.maxBytes / 4;
}

// An upper bound, not a proof that the pixels are there. With 1000 bytes left at 32 bits per
// pixel, 1000 * 1032 * 8 / 32 allows 258,000 pixels.
bool couldHoldPixels(std::uint64_t remainingBytes, std::uint64_t pixelCount, std::uint64_t bitsPerPixel) {
    constexpr std::uint64_t kNoOverflowBelow =
        std::numeric_limits<std::uint64_t>::max() / (kMaxDeflateRatio * 8);
    // From this many bytes on, the product below could overflow, so the check passes without it.
    if (remainingBytes >= kNoOverflowBelow) {
        return true;
    }
    return pixelCount <= remainingBytes * kMaxDeflateRatio * 8 / bitsPerPixel;
}

// Each byte is widened before its shift, so a first byte of 0x80 or more does not reach an int's
// sign bit. Bytes 0, 0, 2, 0 give 512.
std::uint32_t readBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, which applies
            // the polynomial without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

// The PNG format puts IHDR first; libpng lets ancillary chunks come before
// it, so this stricter check runs ahead of libpng.
std::optional<std::pair<int, int>> readHeader(std::span<const std::uint8_t> bytes, std::string& error) {
    if (!hasSignature(bytes)) {
        error = "not a PNG file";
        return std::nullopt;
    }
    if (bytes.size() < kHeaderSize) {
        error = damaged("file ends inside the header");
        return std::nullopt;
    }
    const std::uint8_t* chunk = bytes.data() + kSignatureSize;
    if (readBigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) {
        error = damaged("missing IHDR header");
        return std::nullopt;
    }
    // The CRC covers the 4 type bytes and 13 data bytes, not the length; it is stored right after
    // them, at 4 + 17 = 21.
    if (crc32(chunk + 4, 17) != readBigEndian32(chunk + 21)) {
        error = damaged("IHDR: CRC error");
        return std::nullopt;
    }
    const std::uint32_t width = readBigEndian32(chunk + 8);
    const std::uint32_t height = readBigEndian32(chunk + 12);
    if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension) {
        error = damaged("invalid image size");
        return std::nullopt;
    }
    return std::pair<int, int>{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

std::optional<DecodedImage> decodePng(std::span<const std::uint8_t> bytes, std::string& error,
                                      const PngLimits& limits) {
    error.clear();
    const auto header = readHeader(bytes, error);
    if (!header) {
        return std::nullopt;
    }
    if (!fitsLimits(static_cast<std::uint64_t>(header->first), static_cast<std::uint64_t>(header->second),
                    limits)) {
        error =
            tooLarge(static_cast<std::uint64_t>(header->first), static_cast<std::uint64_t>(header->second));
        return std::nullopt;
    }
    PngIo io;
    io.data = bytes.data();
    io.size = bytes.size();
    ReadHandles handles(io);
    if (!handles.valid()) {
        error = "out of memory";
        return std::nullopt;
    }
    png_structp png = handles.png();
    png_infop info = handles.info();
    if (!readHeaderStage(png, info, &io)) {
        error = damaged(io.message);
        return std::nullopt;
    }

    const std::uint64_t width = png_get_image_width(png, info);
    const std::uint64_t height = png_get_image_height(png, info);
    // Taken before any transform is requested, so it describes the pixels as stored: a 1-bit grey
    // image counts 1 bit here, not 32.
    const std::uint64_t bitsPerPixel =
        std::uint64_t{png_get_channels(png, info)} * png_get_bit_depth(png, info);
    if (bitsPerPixel == 0 || !couldHoldPixels(io.size - io.offset, width * height, bitsPerPixel)) {
        error = damaged("file too short for its image size");
        return std::nullopt;
    }

    DecodedImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    std::vector<png_bytep> rows;
    try {
        image.rgba.resize(static_cast<std::size_t>(width * height * 4));
        rows.resize(static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return std::nullopt;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // The row pointers lead straight into image.rgba, which must not be resized until libpng has
    // filled it.
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = image.rgba.data() + y * stride;
    }
    if (!readPixelsStage(png, info, rows.data())) {
        error = damaged(io.message);
        return std::nullopt;
    }
    return image;
}

std::optional<std::pair<int, int>> readPngSize(std::span<const std::uint8_t> bytes, std::string& error) {
    error.clear();
    return readHeader(bytes, error);
}

bool encodePng(const DecodedImage& image, std::vector<std::uint8_t>& out, std::string& error) {
    error.clear();
    out.clear();
    if (image.width <= 0 || image.height <= 0) {
        error = "image has no pixels";
        return false;
    }
    const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    // The remainder is checked because the division drops it: 17 bytes for a 2 x 2 image would
    // otherwise pass as 4 pixels.
    if (image.rgba.size() % 4 != 0 || image.rgba.size() / 4 != pixels) {
        error = "pixel buffer does not match the image size";
        return false;
    }
    PngIo io;
    io.output = &out;
    WriteHandles handles(io);
    if (!handles.valid()) {
        error = "out of memory";
        return false;
    }
    std::vector<png_bytep> rows;
    try {
        rows.resize(static_cast<std::size_t>(image.height));
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    // libpng takes non-const rows but only reads them when no transform is set.
    auto* pixelsBase = const_cast<std::uint8_t*>(image.rgba.data());
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = pixelsBase + y * stride;
    }
    if (!writeStage(handles.png(), handles.info(), &io, static_cast<png_uint_32>(image.width),
                    static_cast<png_uint_32>(image.height), rows.data())) {
        error = std::string("could not encode PNG: ") + io.message;
        // writeToVector may already have appended part of the file, so a failed call hands back an
        // empty vector.
        out.clear();
        return false;
    }
    return true;
}

}  // namespace arbook::engine
