/*
 * Turns the render backend's captured frame into PNG files, either at a given path or numbered
 * inside a folder. ShotFolder builds each file name from a running number and a slug of the label,
 * then hands over to writeScreenshot, whose error text reaches the caller unchanged.
 */
#include "app/screenshots.hpp"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/render/png_image.hpp"
#include "platform/render/render_backend.hpp"

namespace arbook::runner {

namespace fs = std::filesystem;

bool writeScreenshot(engine::RenderBackend& backend, const fs::path& file, std::string& error) {
    std::optional<engine::DecodedImage> image = backend.capture();
    if (!image) {
        error = "no frame has been drawn yet";
        return false;
    }
    std::vector<std::uint8_t> png;
    if (!engine::encodePng(*image, png, error)) return false;
    std::error_code ec;
    // An error code left here is not reported by itself: the stream then fails to open and the
    // check after close() catches it.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffer, so a write that fails late still shows in the stream state
    // tested next.
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::string fileSlug(const std::string& text) {
    std::string slug;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            slug += static_cast<char>(std::tolower(c));
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
        // A pass adds at most one character, so the slug never exceeds 60.
        if (slug.size() >= 60) break;
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    return slug.empty() ? "shot" : slug;
}

bool ShotFolder::shoot(engine::RenderBackend& backend, const std::string& label, std::string& error) {
    char number[16];
    // The number advances even when the picture fails, so numbers can have gaps while taken_
    // counts only written files.
    std::snprintf(number, sizeof number, "%03d-", ++numbered_);
    if (!writeScreenshot(backend, folder_ / (number + fileSlug(label) + ".png"), error)) return false;
    ++taken_;
    return true;
}

}  // namespace arbook::runner
