/*
 * Keeps the finished drawing of each Text and redoes only the steps whose input changed. drawing()
 * finds the string to show, shapes it, lays it out in the text's screen box and turns the glyphs
 * into quads with atlas coordinates. Shaping depends on the string and the Text's settings, while
 * layout also depends on box and scale, so the two are renewed separately. dropUnused() removes
 * entries that were not asked for since its previous call.
 */
#include "platform/text/text_cache.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/text/font_set.hpp"
#include "platform/text/localization.hpp"
#include "platform/text/shaped_text.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace arbook::engine {

namespace {

int rasterSize(float size) {
    // Sizes 25, 26 and 30 give 24, 28 and 32; a size that rounds to 0 gives 1, so callers can
    // divide by the result.
    const int whole = static_cast<int>(std::lround(size));
    // Past small sizes, bitmaps come in steps of 4 pixels, drawn scaled: a
    // text growing under a scale tween then fills the atlas with a few sizes,
    // not one per frame.
    return whole <= 24 ? std::max(whole, 1) : (whole + 2) / 4 * 4;
}

}  // namespace

std::vector<TextQuad> buildQuads(const TextLayout& layout, GlyphAtlas& atlas, bool clip, Vector2 box) {
    std::vector<TextQuad> quads;
    quads.reserve(layout.glyphs.size());
    const int pixelSize = rasterSize(layout.size);
    // Brings bitmap pixels back to the wanted size: size 30 is rastered at 32, so k is 0.9375.
    const float k = layout.size / static_cast<float>(pixelSize);
    for (const PlacedGlyph& placed : layout.glyphs) {
        const AtlasGlyph& glyph = atlas.glyph(placed.font, placed.glyph, pixelSize);
        // A glyph without pixels, such as a space, needs no quad; its advance is already in the
        // placed positions.
        if (glyph.width == 0) continue;
        TextQuad quad;
        quad.x0 = placed.x + static_cast<float>(glyph.left) * k;
        // Y grows downward, so the bitmap's rise above the baseline is subtracted.
        quad.y0 = placed.y - static_cast<float>(glyph.top) * k;
        quad.x1 = quad.x0 + static_cast<float>(glyph.width) * k;
        quad.y1 = quad.y0 + static_cast<float>(glyph.height) * k;
        quad.u0 = static_cast<float>(glyph.x);
        quad.v0 = static_cast<float>(glyph.y);
        quad.u1 = static_cast<float>(glyph.x + glyph.width);
        quad.v1 = static_cast<float>(glyph.y + glyph.height);
        if (clip) {
            // Cut the quad and its texels alike, so a glyph at the edge shows
            // the part inside.
            const float cx0 = std::max(quad.x0, 0.0f), cy0 = std::max(quad.y0, 0.0f);
            const float cx1 = std::min(quad.x1, box.x), cy1 = std::min(quad.y1, box.y);
            // Drops glyphs wholly outside. What passes has a width and height above zero, so the
            // divisions below are defined.
            if (cx0 >= cx1 || cy0 >= cy1) continue;
            const float perX = (quad.u1 - quad.u0) / (quad.x1 - quad.x0);
            const float perY = (quad.v1 - quad.v0) / (quad.y1 - quad.y0);
            // A quad from x -2 to 8 over texels 10 to 20 has one texel per pixel; cut at 0, its u0
            // moves from 10 to 12.
            quad.u0 += (cx0 - quad.x0) * perX;
            quad.u1 -= (quad.x1 - cx1) * perX;
            quad.v0 += (cy0 - quad.y0) * perY;
            quad.v1 -= (quad.y1 - cy1) * perY;
            quad.x0 = cx0, quad.y0 = cy0, quad.x1 = cx1, quad.y1 = cy1;
        }
        quads.push_back(quad);
    }
    return quads;
}

// The inputs the last drawing was made from, next to its results. Box sides are clamped to zero or
// more before comparing, so the initial -1 matches no real box and a new entry is always laid out.
struct TextCache::Entry {
    std::uint64_t revision = 0;
    std::uint64_t generation = 0;
    std::string shown;
    Vector2 box{-1.0f, -1.0f};
    float scale = 0.0f;
    bool used = true;
    ShapedText shaped;
    TextDrawing drawing;
};

TextCache::TextCache() : TextCache(FontSet::shared()) {}
TextCache::TextCache(FontSet& fonts) : fonts_(fonts), atlas_(fonts) {}
TextCache::~TextCache() = default;

namespace {

void report(const Text& text, const std::string& problem) {
    Log::warning("text \"" + text.gameObject().name() + "\": " + problem);
}

}  // namespace

// The returned reference points into the cached entry: a later call for the same Text may rewrite
// it, and dropUnused() may free it.
const TextDrawing& TextCache::drawing(const Text& text) {
    auto& slot = entries_[text.instanceId()];
    if (!slot) slot = std::make_unique<Entry>();
    Entry& entry = *slot;
    entry.used = true;

    Rect screen;
    float scale = 1.0f;
    if (RectTransform* rect = text.rectTransform()) {
        screen = rect->screenRect();
        const Rect local = rect->rect();
        if (local.width != 0.0f) {
            // A rect 200 wide that covers 100 pixels gives 0.5. Height serves when the width is
            // zero, and with neither the scale stays 1.
            scale = std::abs(screen.width / local.width);
        } else if (local.height != 0.0f) {
            scale = std::abs(screen.height / local.height);
        }
    }
    // Updated on every call, ahead of the early return. Quads are relative to the box, so a text
    // that only moves keeps its layout.
    entry.drawing.left = screen.x;
    entry.drawing.top = screen.y + screen.height;
    const Vector2 box{std::max(screen.width, 0.0f), std::max(screen.height, 0.0f)};
    bool reshape = entry.revision != text.revision();
    if (World* world = World::tryCurrent()) {
        Localization& localization = Localization::of(*world);
        if (reshape || entry.generation != localization.generation()) {
            entry.generation = localization.generation();
            const std::string& shown = localization.shownText(text);
            // A new generation alone does not force shaping; a text that reads the same after a
            // language change keeps its glyphs.
            reshape = reshape || shown != entry.shown;
            entry.shown = shown;
        }
    } else if (reshape) {
        // Without a world there is no string table, so the text shows as set.
        entry.shown = text.text();
    }
    if (!reshape && entry.box == box && entry.scale == scale) return entry.drawing;

    ++layouts_;
    // Shaped advances are in em, so a change of box or scale alone reuses them and repeats only
    // the layout.
    if (reshape) {
        std::string fontProblem;
        const std::vector<int>& chain = fonts_.chain(text.font(), text.fontStyle(), &fontProblem);
        if (!fontProblem.empty()) report(text, fontProblem);
        entry.shaped = shapeText(entry.shown, fonts_, chain, text.direction());
        for (const std::string& problem : entry.shaped.problems) report(text, problem);
    }
    // Must be worked out before entry.scale is overwritten. It keeps a box that changes at the
    // same scale from repeating the font size warning.
    const bool sizeChanged = reshape || entry.scale != scale;
    entry.revision = text.revision();
    entry.box = box;
    entry.scale = scale;

    TextLayoutStyle style;
    style.size = static_cast<float>(text.fontSize()) * scale;
    style.lineSpacing = text.lineSpacing();
    style.anchor = text.alignment();
    style.alignByDirection = text.alignByDirection();
    style.wrap = text.wrap();
    style.bestFit = text.bestFit();
    style.minSize = static_cast<float>(text.minSize()) * scale;
    style.maxSize = static_cast<float>(text.maxSize()) * scale;
    // Best fit may grow up to maxSize, so that is the size held to the limit. The check uses the
    // size as set, before scaling.
    const int drawnSize = style.bestFit ? text.maxSize() : text.fontSize();
    const bool drawable = drawnSize > 0 && drawnSize <= Text::maxFontSize;
    if (!drawable) {
        if (sizeChanged) {
            report(text, "font size " + std::to_string(drawnSize) +
                             (drawnSize > 0 ? " is over the limit of " + std::to_string(Text::maxFontSize)
                                            : " cannot be drawn") +
                             "; the text is not drawn");
        }
        // Clears the earlier result, or the old glyphs would go on being drawn.
        entry.drawing.layout = {};
        entry.drawing.quads.clear();
        return entry.drawing;
    }
    // Gives best fit a lower bound above zero when none is set.
    if (style.bestFit && text.minSize() <= 0) style.minSize = 1.0f;
    entry.drawing.layout = layoutText(entry.shaped, style, box);
    entry.drawing.quads =
        buildQuads(entry.drawing.layout, atlas_, text.overflow() == TextOverflow::Clip, box);
    return entry.drawing;
}

// Works in rounds: an entry marked by drawing() survives with its mark cleared, and goes next time
// unless drawn again in between. Calling this twice without drawing empties the cache.
void TextCache::dropUnused() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second->used) {
            it = entries_.erase(it);
        } else {
            it->second->used = false;
            ++it;
        }
    }
}

}  // namespace arbook::engine
