#pragma once
// The bytes of a plain white PNG picture of the given size, for content
// folders that need a picture file of a known shape.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/png_image.hpp"

namespace arbook::render_test {

inline std::string pngOf(int width, int height) {
    engine::DecodedImage image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<std::size_t>(width * height * 4), 255);
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(engine::encodePng(image, bytes, error)) << error;
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace arbook::render_test
