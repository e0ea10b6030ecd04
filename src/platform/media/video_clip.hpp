#pragma once
// Videos: a film file (".webm", ".ogv", ".mp4", read by the decoding
// backend, which fills in the values below from the file) or a ".video"
// content file that describes a clip without pictures, for tests and
// stand-ins, one "key = value" per line:
//
//   # the opening film
//   duration = 12.5     seconds, a number >= 0
//   width = 1280        pixels, a whole number > 0
//   height = 720        pixels, a whole number > 0
//   frameRate = 30      frames per second, a number > 0
//
// Every key is required, once. Blank lines and lines starting with '#' are
// skipped. A bad line fails the whole file with "line N: ..." naming it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

class VideoClip : public Asset {
public:
    // Throws std::invalid_argument for values outside the ranges above.
    VideoClip(double duration, int width, int height, double frameRate);

    // The text of a ".video" file; nullptr with `error` set.
    static std::shared_ptr<VideoClip> parse(std::string_view text, std::string& error);

    double duration() const { return duration_; }
    int width() const { return width_; }
    int height() const { return height_; }
    double frameRate() const { return frameRate_; }
    // duration() * frameRate(), rounded.
    std::uint64_t frameCount() const;

    // The film's bytes, for the decoding backend; null for a description.
    const std::shared_ptr<const std::string>& file() const { return file_; }
    void setFile(std::shared_ptr<const std::string> file) { file_ = std::move(file); }

private:
    double duration_;
    int width_;
    int height_;
    double frameRate_;
    std::shared_ptr<const std::string> file_;
};

}  // namespace arbook::engine
