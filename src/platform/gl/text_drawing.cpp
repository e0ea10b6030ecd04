// UI texts in the canvas pass: each Text's glyph quads from the text
// module's cache, sampling its glyph atlas through one in-memory texture
// (white, the coverage in alpha, so the canvas shader's tint colours it).
// The texture takes the atlas's pixels again only when the atlas has changed.
#include <memory>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/gl/canvas_quads.hpp"
#include "platform/render/texture.hpp"
#include "platform/text/text_cache.hpp"
#include "platform/ui/text.hpp"

namespace arbook::engine {
namespace {

class TextDrawer {
public:
    // Any new layout or atlas change moves the stamp of every text after it
    // in the walk, so equal stamps mean no text's glyphs moved.
    TextStamp stamp(const Text& text) {
        forgetTextsGoneSinceLastFrame();
        const TextDrawing& drawing = cache_.drawing(text);
        return {drawing.left, drawing.top, cache_.layoutCount(), cache_.atlas().version()};
    }

    void draw(const Text& text, float alpha, CanvasQuads& quads) {
        forgetTextsGoneSinceLastFrame();
        const TextDrawing& drawing = cache_.drawing(text);
        if (drawing.quads.empty()) return;
        syncAtlas();
        const float width = static_cast<float>(texture_->width());
        const float height = static_cast<float>(texture_->height());
        Color color = text.color();
        color.a = alpha;
        for (const TextQuad& q : drawing.quads) {
            const float left = drawing.left + q.x0, right = drawing.left + q.x1;
            const float top = drawing.top - q.y0, bottom = drawing.top - q.y1;
            // Atlas rows run down, texture rows up.
            const Rect uv(q.u0 / width, 1.0f - q.v1 / height, (q.u1 - q.u0) / width, (q.v1 - q.v0) / height);
            quads.addQuad(
                {Vector2(left, bottom), Vector2(left, top), Vector2(right, top), Vector2(right, bottom)}, uv,
                color, texture_.get());
        }
    }

private:
    void forgetTextsGoneSinceLastFrame() {
        World* world = World::tryCurrent();
        const std::int64_t frame = world ? world->frame() : 0;
        if (frame == frame_) return;
        frame_ = frame;
        cache_.dropUnused();
    }

    void syncAtlas() {
        const GlyphAtlas& atlas = cache_.atlas();
        if (texture_ && version_ == atlas.version()) return;
        if (!texture_ || texture_->width() != atlas.width() || texture_->height() != atlas.height()) {
            texture_ = std::make_shared<Texture2D>(atlas.width(), atlas.height());
            texture_->setWrapMode(TextureWrapMode::Clamp);
        }
        const int w = atlas.width(), h = atlas.height();
        std::vector<Color> colors(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        const std::vector<std::uint8_t>& coverage = atlas.pixels();
        for (int row = 0; row < h; ++row) {
            const std::size_t from = static_cast<std::size_t>(h - 1 - row) * static_cast<std::size_t>(w);
            const std::size_t to = static_cast<std::size_t>(row) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) {
                colors[to + static_cast<std::size_t>(x)] =
                    Color(1.0f, 1.0f, 1.0f,
                          static_cast<float>(coverage[from + static_cast<std::size_t>(x)]) / 255.0f);
            }
        }
        texture_->setPixels(colors);
        texture_->apply();
        version_ = atlas.version();
    }

    TextCache cache_;
    std::shared_ptr<Texture2D> texture_;
    std::uint64_t version_ = 0;
    std::int64_t frame_ = -1;
};

// Kept to the process's end: its texture must not outlive the engine's
// object bookkeeping in static destruction.
TextDrawer& drawer() {
    static auto* instance = new TextDrawer;
    return *instance;
}

const bool registered = [] {
    CanvasQuads::setTextDrawer(
        {[](const Text& text) { return drawer().stamp(text); },
         [](const Text& text, float alpha, CanvasQuads& quads) { drawer().draw(text, alpha, quads); }});
    return true;
}();

}  // namespace
}  // namespace arbook::engine
