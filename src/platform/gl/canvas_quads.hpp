#pragma once
// The UI canvases as textured, tinted quads in screen pixels, in the canvases'
// draw order (draw_order.hpp), merged into batches of one texture each.
//
// Images draw their sprite's part of its texture (white without a sprite);
// a filled image keeps the fill's part (the shader drops the rest, so a
// radial sweep needs no extra geometry). Raw images draw their texture
// through their uvRect: pictures behaviours write, video frames, camera
// frames and render textures. The alpha is the graphic's colour alpha times
// its canvas groups'.
//
// Text is drawn by whoever lays it out: a text drawer set with
// setTextDrawer() adds the quads of each Text (glyphs from its atlas
// texture) when the walk reaches it, so text keeps its place in the draw
// order. Without one, text is not drawn.
//
// Each build first notes, for every graphic in draw order, what its quads
// are made from (a GraphicMark: corners, texture window, colour, fill; for
// a text its place and the drawer's stamp). When the marks equal the last
// build's, the quads and batches stay as they are: an unchanged canvas
// costs the walk, not the gathering of every glyph. Comparing what the
// quads come from, rather than marking graphics dirty where they change,
// leaves no setter, hierarchy move or screen resize that could be missed.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/math/color.hpp"
#include "platform/core/math/rect.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/ui/draw_order.hpp"

namespace arbook::engine {

class CanvasQuads;
class Graphic;
class Text;
class Texture;
class World;

enum class QuadFill : std::uint8_t { None, Horizontal, Vertical, Radial };

struct CanvasVertex {
    float x, y;                                  // screen pixels, origin bottom left
    float u, v;                                  // texture coordinates
    float r, g, b, a;                            // tint
    float fillX, fillY, fillMethod, fillAmount;  // the point within the quad, the fill
    friend bool operator==(const CanvasVertex&, const CanvasVertex&) = default;
};

struct CanvasBatch {
    const Texture* texture = nullptr;  // null: plain colour
    int firstVertex = 0;
    int vertexCount = 0;  // six per quad
    friend bool operator==(const CanvasBatch&, const CanvasBatch&) = default;
};

// What a text drawer says of a text before drawing it: equal stamps from
// two builds promise equal glyph quads (the drawer moves its stamp whenever
// any text is laid out again or its atlas changes), drawn from this corner.
struct TextStamp {
    float left = 0.0f, top = 0.0f;
    std::uint64_t layouts = 0;
    std::uint64_t atlas = 0;
    friend bool operator==(const TextStamp&, const TextStamp&) = default;
};

struct CanvasTextDrawer {
    std::function<TextStamp(const Text& text)> stamp;
    // Adds the quads of one text element; `alpha` is its canvas groups'
    // alpha times its colour's.
    std::function<void(const Text& text, float alpha, CanvasQuads& quads)> draw;
};

// Everything one graphic's quads are made from.
struct GraphicMark {
    const Graphic* graphic = nullptr;
    GraphicKind kind = GraphicKind::Image;
    QuadFill fill = QuadFill::None;
    float fillAmount = 1.0f;
    std::array<Vector2, 4> corners{};
    Rect uv;
    Color color;
    const Texture* texture = nullptr;
    TextStamp text;
    friend bool operator==(const GraphicMark&, const GraphicMark&) = default;
};

class CanvasQuads {
public:
    static void setTextDrawer(CanvasTextDrawer drawer);

    // Corners bottom left, top left, top right, bottom right; `uv` the
    // texture window (x, y, width, height).
    void addQuad(const std::array<Vector2, 4>& corners, const Rect& uv, const Color& color,
                 const Texture* texture, QuadFill fill = QuadFill::None, float fillAmount = 1.0f);

    // Brings the quads up to the world's canvases. Returns whether they
    // differ from the previous build (when not, the GPU copy can stay).
    bool build(const World& world);

    const std::vector<CanvasVertex>& vertices() const { return vertices_; }
    const std::vector<CanvasBatch>& batches() const { return batches_; }

private:
    void gather();

    DrawOrderWalk walk_;
    std::vector<GraphicMark> marks_;
    std::vector<GraphicMark> previousMarks_;
    std::vector<CanvasVertex> vertices_;
    std::vector<CanvasBatch> batches_;
    std::vector<CanvasVertex> previousVertices_;
    std::vector<CanvasBatch> previousBatches_;
};

}  // namespace arbook::engine
