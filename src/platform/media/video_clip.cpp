/*
 * Turns the text of a ".video" file into a VideoClip, and registers the asset loader and the
 * reflected properties. The parser reads one assignment at a time, checks its key and value, and
 * stops at the first bad line with a null result and a message; once the lines are done it checks
 * that no key is missing. The constructor checks the same ranges again for clips made directly,
 * but throws instead.
 */
#include "platform/media/video_clip.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "platform/core/message_text.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/text_lines.hpp"

namespace arbook::engine {

namespace {

using text_lines::finiteNumber;

// The finite test matters because infinity would pass the comparison alone.
bool validDuration(double d) { return std::isfinite(d) && d >= 0.0; }
bool validFrameRate(double r) { return std::isfinite(r) && r > 0.0; }

std::shared_ptr<Asset> loadVideo(const AssetLoadContext&, std::string_view bytes, std::string& error) {
    return VideoClip::parse(bytes, error);
}

}  // namespace

VideoClip::VideoClip(double duration, int width, int height, double frameRate)
    : duration_(duration), width_(width), height_(height), frameRate_(frameRate) {
    if (!validDuration(duration)) throw std::invalid_argument("a video's duration must be a number >= 0");
    if (width < 1 || height < 1) throw std::invalid_argument("a video's width and height must be > 0");
    if (!validFrameRate(frameRate)) throw std::invalid_argument("a video's frame rate must be a number > 0");
}

// 12.5 seconds at 30 frames per second gives 375. Converting a double of 2^64 or more to the
// integer type is undefined, so such products, and one that overflows to infinity, give the
// largest count instead.
std::uint64_t VideoClip::frameCount() const {
    const double frames = std::round(duration_ * frameRate_);
    // 2^64: the first double no frame count can reach.
    constexpr double limit = 18446744073709551616.0;
    return frames >= limit ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(frames);
}

std::shared_ptr<VideoClip> VideoClip::parse(std::string_view text, std::string& error) {
    // The order must match `names`, since a key's position there is its Key value; KeyCount sizes
    // both arrays.
    enum Key { Duration, Width, Height, FrameRate, KeyCount };
    constexpr std::array<std::string_view, KeyCount> names = {"duration", "width", "height", "frameRate"};
    // The line each key was first given on, with 0 for not seen yet, so line numbers must start
    // above 0.
    std::array<int, KeyCount> seenOnLine{};
    double duration = 0.0;
    double frameRate = 0.0;
    int width = 0;
    int height = 0;

    text_lines::ContentLines lines(text);
    for (text_lines::Line line; lines.next(line);) {
        const int lineNumber = line.number;
        const std::string where = text_lines::at(line);
        const auto assignment = text_lines::assignment(line.text);
        if (!assignment || assignment->key.empty()) {
            error = where + "expected \"key = value\", got " + inQuotes(line.text);
            return nullptr;
        }
        const auto [key, value] = *assignment;
        // Stops at KeyCount when no name matches, which has to be caught before `k` indexes
        // seenOnLine.
        int k = 0;
        while (k < KeyCount && names[k] != key) ++k;
        if (k == KeyCount) {
            error = where + "unknown key " + inQuotes(key) + " (duration, width, height or frameRate)";
            return nullptr;
        }
        if (seenOnLine[k] != 0) {
            error = where + std::string(key) + " given twice (first on line " +
                    std::to_string(seenOnLine[k]) + ")";
            return nullptr;
        }
        seenOnLine[k] = lineNumber;

        const std::string got = ", got " + inQuotes(value);
        if (k == Width || k == Height) {
            auto number = text_lines::number<int>(value);
            if (!number || *number < 1) {
                error = where + std::string(key) + " must be a whole number > 0" + got;
                return nullptr;
            }
            (k == Width ? width : height) = *number;
        } else if (k == Duration) {
            auto number = finiteNumber<double>(value);
            if (!number || !validDuration(*number)) {
                error = where + "duration must be a number >= 0" + got;
                return nullptr;
            }
            duration = *number;
        } else {
            // Only frameRate is left here; a new key needs a branch of its own or it would be read
            // as the frame rate.
            auto number = finiteNumber<double>(value);
            if (!number || !validFrameRate(*number)) {
                error = where + "frameRate must be a number > 0" + got;
                return nullptr;
            }
            frameRate = *number;
        }
    }

    // Gathers all absent keys into one message: a text with just duration and width gives "missing
    // height, frameRate".
    std::string missing;
    for (int k = 0; k < KeyCount; ++k)
        if (seenOnLine[k] == 0) missing += (missing.empty() ? "" : ", ") + std::string(names[k]);
    if (!missing.empty()) {
        error = "missing " + missing;
        return nullptr;
    }
    // The values have passed the constructor's own range checks by now, so it does not throw
    // std::invalid_argument here.
    return std::make_shared<VideoClip>(duration, width, height, frameRate);
}

ARBOOK_REGISTER_ASSET_LOADER(".video", &loadVideo);

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::VideoClip) {
    using arbook::engine::VideoClip;
    t.object()
        .base<arbook::engine::Asset>()
        .property("duration", &VideoClip::duration)
        .property("width", &VideoClip::width)
        .property("height", &VideoClip::height)
        .property("frameRate", &VideoClip::frameRate)
        .property("frameCount", &VideoClip::frameCount);
}
