#pragma once
// One picture from a camera, as the tracker and the AR background take it.
#include <cstdint>
#include <vector>

namespace arbook::engine {

struct CameraFrame {
    int width = 0;
    int height = 0;
    // 1 (grey) or 3 (RGB, in that order); rows top to bottom, no padding.
    int channels = 3;
    std::vector<std::uint8_t> pixels;
    // Counts the source's frames from 0, dropped ones included, so a reader
    // sees how many it missed.
    std::int64_t index = 0;

    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    bool wellFormed() const {
        return !empty() && (channels == 1 || channels == 3) &&
               pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                    static_cast<std::size_t>(channels);
    }
};

}  // namespace arbook::engine
