/*
 * Builds render textures from the settings text of a content file and registers the loader and the
 * reflected type. The loader passes the text to parse, which collects the numbers line by line and
 * leaves their ranges to the constructor. Each failure comes back as a null pointer with `error`
 * set.
 */
#include "platform/render/render_texture.hpp"

#include <charconv>
#include <stdexcept>

#include "platform/core/message_text.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/text_lines.hpp"

namespace arbook::engine {

namespace {

// Returns its argument so that the check can run inside the constructor's initializer list.
int checkedDepth(int depth) {
    if (depth != 0 && depth != 16 && depth != 24)
        throw std::invalid_argument("render texture depth " + std::to_string(depth) + " is not 0, 16 or 24");
    return depth;
}

std::shared_ptr<Asset> loadRenderTexture(const AssetLoadContext&, std::string_view bytes,
                                         std::string& error) {
    return RenderTexture::parse(bytes, error);
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth)
    : Texture(width, height), depth_(checkedDepth(depth)) {
    setWrapMode(TextureWrapMode::Clamp);
}

std::shared_ptr<RenderTexture> RenderTexture::parse(std::string_view text, std::string& error) {
    int values[3] = {0, 0, 24};
    // Kept apart from the values so that an explicit `width = 0` counts as set and fails on its
    // range, not as missing. For depth, which has a default, it only catches duplicates.
    bool seen[3] = {false, false, false};
    static constexpr std::string_view keys[3] = {"width", "height", "depth"};
    text_lines::ContentLines lines(text);
    for (text_lines::Line line; lines.next(line);) {
        const std::string where = text_lines::at(line);
        const auto assignment = text_lines::assignment(line.text);
        if (!assignment) {
            error = where + "expected NAME = NUMBER, found " + inQuotes(line.text);
            return nullptr;
        }
        const auto [key, number] = *assignment;
        int index = -1;
        for (int k = 0; k < 3; ++k)
            if (key == keys[k]) index = k;
        if (index < 0) {
            error = where + "expected width, height or depth, found " + inQuotes(key);
            return nullptr;
        }
        if (seen[index]) {
            error = where + std::string(key) + " is set twice";
            return nullptr;
        }
        const auto value = text_lines::number<int>(number);
        if (!value) {
            error = where + std::string(key) + " needs a whole number, found " + inQuotes(number);
            return nullptr;
        }
        values[index] = *value;
        seen[index] = true;
    }
    if (!seen[0] || !seen[1]) {
        error = "a render texture needs a width and a height";
        return nullptr;
    }
    // A line `depth = 8` parses as a number and is rejected here: the constructor throws, and its
    // message becomes the error, without a line position.
    try {
        return std::make_shared<RenderTexture>(values[0], values[1], values[2]);
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return nullptr;
    }
}

ARBOOK_REGISTER_ASSET_LOADER(".rendertexture", &loadRenderTexture);

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::RenderTexture) {
    using arbook::engine::RenderTexture;
    t.object().base<arbook::engine::Texture>().property("depth", &RenderTexture::depth);
}
