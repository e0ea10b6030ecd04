#include "platform/render/render_texture.hpp"

#include <charconv>
#include <stdexcept>

#include "platform/core/reflection.hpp"

namespace arbook::engine {

namespace {

int checkedDepth(int depth) {
    if (depth != 0 && depth != 16 && depth != 24)
        throw std::invalid_argument("render texture depth " + std::to_string(depth) + " is not 0, 16 or 24");
    return depth;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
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
    bool seen[3] = {false, false, false};
    static constexpr std::string_view keys[3] = {"width", "height", "depth"};
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const auto newline = text.find('\n');
        std::string_view line = trim(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            error = where + "expected NAME = NUMBER, found \"" + std::string(line) + "\"";
            return nullptr;
        }
        const std::string_view key = trim(line.substr(0, equals));
        const std::string_view number = trim(line.substr(equals + 1));
        int index = -1;
        for (int k = 0; k < 3; ++k)
            if (key == keys[k]) index = k;
        if (index < 0) {
            error = where + "expected width, height or depth, found \"" + std::string(key) + "\"";
            return nullptr;
        }
        if (seen[index]) {
            error = where + std::string(key) + " is set twice";
            return nullptr;
        }
        int value = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (ec != std::errc{} || end != number.data() + number.size()) {
            error = where + std::string(key) + " needs a whole number, found \"" + std::string(number) + "\"";
            return nullptr;
        }
        values[index] = value;
        seen[index] = true;
    }
    if (!seen[0] || !seen[1]) {
        error = "a render texture needs a width and a height";
        return nullptr;
    }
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
