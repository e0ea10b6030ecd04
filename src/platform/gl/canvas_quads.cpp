/*
 * Turns the world's UI graphics into triangles grouped by texture, and tells the caller whether
 * they changed. build() walks the graphics and notes a mark for each; only if the marks differ
 * from the last ones does gather() make the vertices again, through addQuad() or the text drawer.
 * Marks, vertices and batches each have a previous copy that is swapped in, which gives the
 * comparison its other side and reuses the memory.
 */
#include "platform/gl/canvas_quads.hpp"

#include <algorithm>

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

// One drawer shared by every CanvasQuads, made at the first call, so it can be set during
// start-up.
CanvasTextDrawer& textDrawer() {
    static CanvasTextDrawer drawer;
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

void CanvasQuads::setTextDrawer(CanvasTextDrawer drawer) { textDrawer() = std::move(drawer); }

void CanvasQuads::addQuad(const std::array<Vector2, 4>& corners, const Rect& uv, const Color& color,
                          const Texture* texture, QuadFill fill, float fillAmount) {
    // Only neighbours in draw order share a batch: textures A, A, B, A make three batches. Joining
    // the last A to the first would put it under B.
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
    // Two triangles over corners 0 to 3, which share the diagonal from bottom left to top right.
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(vertex(i));
    batches_.back().vertexCount += 6;
}

bool CanvasQuads::build(const World& world) {
    marks_.swap(previousMarks_);
    marks_.clear();
    const CanvasTextDrawer& texts = textDrawer();
    for (const DrawnGraphic& drawn : walk_.graphics(world)) {
        // An invisible graphic leaves no mark, so changes to it cause no new gathering until it
        // shows.
        if (drawn.alpha <= 0.0f) continue;
        const RectTransform& rect = *drawn.rect;
        GraphicMark mark;
        mark.graphic = drawn.graphic;
        mark.kind = drawn.kind;
        mark.color = drawn.graphic->color();
        mark.color.a = drawn.alpha;
        switch (drawn.kind) {
            case GraphicKind::Image: {
                const auto& image = static_cast<const Image&>(*drawn.graphic);
                mark.corners = cornersOf(rect);
                mark.uv = Rect{0.0f, 0.0f, 1.0f, 1.0f};
                if (const Sprite* sprite = image.sprite().get()) {
                    const Texture2D& t = sprite->texture();
                    const Rect& r = sprite->rect();
                    const auto w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
                    // The sprite's pixel rect as fractions of its texture: x 64 and width 128 in a
                    // texture 256 wide give 0.25 and 0.5.
                    mark.uv = {r.x / w, r.y / h, r.width / w, r.height / h};
                    mark.texture = &t;
                }
                mark.fill = fillOf(image);
                mark.fillAmount = image.fillAmount();
                break;
            }
            case GraphicKind::RawImage: {
                const auto& raw = static_cast<const RawImage&>(*drawn.graphic);
                mark.corners = cornersOf(rect);
                mark.uv = raw.uvRect();
                mark.texture = raw.texture().get();
                break;
            }
            case GraphicKind::Text:
                // Without a draw function the text is skipped, and gather() can rely on having one
                // for each text mark.
                if (!texts.draw) continue;
                if (texts.stamp) mark.text = texts.stamp(static_cast<const Text&>(*drawn.graphic));
                break;
            case GraphicKind::Other:
                continue;
        }
        marks_.push_back(mark);
    }
    // A drawer that cannot stamp its texts gets them gathered every time.
    const bool unstampedText =
        !texts.stamp && std::any_of(marks_.begin(), marks_.end(),
                                    [](const GraphicMark& m) { return m.kind == GraphicKind::Text; });
    if (marks_ == previousMarks_ && !unstampedText) return false;
    gather();
    // Different marks can still give equal quads, so the result is compared too and may save an
    // upload.
    return vertices_ != previousVertices_ || batches_ != previousBatches_;
}

// The swap must come before the clear: it keeps the last quads for build() to compare with.
void CanvasQuads::gather() {
    vertices_.swap(previousVertices_);
    batches_.swap(previousBatches_);
    vertices_.clear();
    batches_.clear();
    for (const GraphicMark& mark : marks_) {
        if (mark.kind == GraphicKind::Text) {
            textDrawer().draw(static_cast<const Text&>(*mark.graphic), mark.color.a, *this);
        } else {
            addQuad(mark.corners, mark.uv, mark.color, mark.texture, mark.fill, mark.fillAmount);
        }
    }
}

}  // namespace arbook::engine
