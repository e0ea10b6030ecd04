#include "platform/gl/canvas_quads.hpp"

#include "platform/core/game_object.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/draw_order.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/raw_image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace arbook::engine {

namespace {

CanvasQuads::TextDrawer& textDrawer() {
    static CanvasQuads::TextDrawer drawer;
    return drawer;
}

std::array<Vector2, 4> cornersOf(const RectTransform& rect) {
    const std::array<Vector3, 4> world = rect.worldCorners();
    return {Vector2(world[0].x, world[0].y), Vector2(world[1].x, world[1].y), Vector2(world[2].x, world[2].y),
            Vector2(world[3].x, world[3].y)};
}

QuadFill fillOf(const Image& image) {
    if (image.type() != ImageType::Filled) return QuadFill::None;
    switch (image.fillMethod()) {
        case FillMethod::Horizontal:
            return QuadFill::Horizontal;
        case FillMethod::Vertical:
            return QuadFill::Vertical;
        case FillMethod::Radial360:
            return QuadFill::Radial;
    }
    return QuadFill::None;
}

}  // namespace

void CanvasQuads::setTextDrawer(TextDrawer drawer) { textDrawer() = std::move(drawer); }

void CanvasQuads::addQuad(const std::array<Vector2, 4>& corners, const Rect& uv, const Color& color,
                          const Texture* texture, QuadFill fill, float fillAmount) {
    if (batches_.empty() || batches_.back().texture != texture)
        batches_.push_back({texture, static_cast<int>(vertices_.size()), 0});
    const float method = static_cast<float>(fill);
    const std::array<Vector2, 4> local = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
    auto vertex = [&](int i) {
        return CanvasVertex{corners[i].x,
                            corners[i].y,
                            uv.x + uv.width * local[i].x,
                            uv.y + uv.height * local[i].y,
                            color.r,
                            color.g,
                            color.b,
                            color.a,
                            local[i].x,
                            local[i].y,
                            method,
                            fillAmount};
    };
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(vertex(i));
    batches_.back().vertexCount += 6;
}

bool CanvasQuads::build(const World& world) {
    vertices_.swap(previousVertices_);
    batches_.swap(previousBatches_);
    vertices_.clear();
    batches_.clear();
    for (const DrawnGraphic& drawn : graphicsInDrawOrder(world)) {
        Graphic* graphic = drawn.graphic;
        if (drawn.alpha <= 0.0f) continue;
        const RectTransform* rect = graphic->rectTransform();
        if (!rect) continue;
        Color color = graphic->color();
        color.a = drawn.alpha;
        if (const auto* image = dynamic_cast<const Image*>(graphic)) {
            const Sprite* sprite = image->sprite().get();
            Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
            const Texture* texture = nullptr;
            if (sprite) {
                const Texture2D& t = sprite->texture();
                const Rect& r = sprite->rect();
                const auto w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
                uv = {r.x / w, r.y / h, r.width / w, r.height / h};
                texture = &t;
            }
            addQuad(cornersOf(*rect), uv, color, texture, fillOf(*image), image->fillAmount());
        } else if (const auto* raw = dynamic_cast<const RawImage*>(graphic)) {
            addQuad(cornersOf(*rect), raw->uvRect(), color, raw->texture().get(), QuadFill::None, 1.0f);
        } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
            if (textDrawer()) textDrawer()(*text, drawn.alpha, *this);
        }
    }
    return vertices_ != previousVertices_ || batches_ != previousBatches_;
}

}  // namespace arbook::engine
