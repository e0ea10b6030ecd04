/*
 * Turns shaped text into glyph positions inside a box. layoutText settles the size, either the
 * given one or the result of a binary search, and layoutAtSize makes one complete attempt at a
 * size. An attempt first has breakParagraph cut each paragraph into line spans, because the
 * vertical placement depends on how many there are, and then has placeLine append each line's
 * glyphs in visual order. Advances and font metrics are multiplied by the size here, so one
 * ShapedText serves each size tried. Text that overflows is still laid out; it only clears fits,
 * which steers the search.
 */
#include "platform/text/text_layout.hpp"
#include "platform/text/shaped_text.hpp"

#include <algorithm>
#include <cmath>

namespace arbook::engine {

namespace {

// A no-break space (U+00A0) is not in the list, so it stays part of its word.
bool isBreakSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x200B; }

// A half-open range of code point indices, with its width in pixels.
struct LineSpan {
    std::size_t start;
    std::size_t end;  // without trailing spaces
    float width;
};

// Greedy breaking: as many words as fit; a word wider than a whole line
// starts a line of its own and, unless it joins, breaks between clusters.
std::vector<LineSpan> breakParagraph(const ShapedText& text, const ShapedParagraph& paragraph, float size,
                                     float maxWidth, bool wrap, bool& fits) {
    const std::u32string& chars = text.codePoints;
    // The hundredth of a pixel absorbs rounding in the summed advances, so a line exactly as wide
    // as the box is not broken.
    const float limit = maxWidth + 0.01f;
    const auto width = [&](std::size_t from, std::size_t to) {
        float sum = 0.0f;
        for (std::size_t i = from; i < to; ++i) sum += text.advance[i];
        return sum * size;
    };
    std::vector<LineSpan> lines;
    LineSpan line{paragraph.start, paragraph.start, 0.0f};
    bool lineEmpty = true;
    float pendingSpaces = 0.0f;
    // Leaves the line's old span in place, so whoever calls this must give line a new start before
    // adding to it.
    const auto finish = [&] {
        if (line.width > limit) fits = false;
        lines.push_back(line);
        lineEmpty = true;
        pendingSpaces = 0.0f;
    };
    // Each pass consumes one word and the spaces after it. Leading spaces make an empty word, so
    // the loop still advances and their width goes to pendingSpaces.
    for (std::size_t i = paragraph.start; i < paragraph.end;) {
        std::size_t wordEnd = i;
        while (wordEnd < paragraph.end && !isBreakSpace(chars[wordEnd])) ++wordEnd;
        std::size_t spaceEnd = wordEnd;
        while (spaceEnd < paragraph.end && isBreakSpace(chars[spaceEnd])) ++spaceEnd;
        const float word = width(i, wordEnd);
        // With a box of 100, a line of 60, a space of 5 and a word of 40, 105 is too wide: the
        // word starts the next line and the space counts on neither.
        if (!lineEmpty && wrap && line.width + pendingSpaces + word > limit) finish();
        if (lineEmpty) {
            line = {i, i, 0.0f};
            pendingSpaces = 0.0f;
        }
        // Only the word's first code point decides whether the whole word counts as joining.
        if (lineEmpty && wrap && word > limit && !text.joining[i]) {
            std::size_t k = i;
            while (k < wordEnd) {
                // Code points without an advance stay with the one before them, so a break cannot
                // separate them.
                std::size_t next = k + 1;
                while (next < wordEnd && text.advance[next] == 0.0f) ++next;
                const float cluster = width(k, next);
                // The first test keeps at least one cluster on each line, even one wider than the
                // box. With a box of 25 and five clusters of 10, the lines take 2 and 2, and the
                // fifth stays open for the next word.
                if (k > line.start && line.width + cluster > limit) {
                    finish();
                    line = {k, k, 0.0f};
                }
                line.width += cluster;
                line.end = next;
                k = next;
            }
        } else {
            line.width += pendingSpaces + word;
            line.end = wordEnd;
        }
        lineEmpty = false;
        pendingSpaces = width(wordEnd, spaceEnd);
        i = spaceEnd;
    }
    // Only an empty paragraph gets here with lineEmpty set. It still yields a line, so a blank
    // line keeps its height.
    if (lineEmpty) line = {paragraph.start, paragraph.start, 0.0f};
    if (line.width > limit) fits = false;
    lines.push_back(line);
    return lines;
}

struct Piece {
    const ShapedRun* run;
    int level;
};

// The caller must have set line.x and line.baseline; the glyph range is filled in here.
void placeLine(const ShapedParagraph& paragraph, const LineSpan& span, float size, TextLayout& out,
               LaidOutLine& line) {
    std::vector<Piece> pieces;
    int highest = 0;
    // With no odd level this stays at 255, the loop below does not run and the runs keep their
    // logical order.
    int lowestOdd = 255;
    for (const ShapedRun& run : paragraph.runs) {
        if (run.end <= span.start || run.start >= span.end) continue;
        pieces.push_back({&run, run.level});
        highest = std::max(highest, run.level);
        if (run.level % 2) lowestOdd = std::min(lowestOdd, run.level);
    }
    // Reverse every sequence at or above each level, from the highest down
    // to the lowest odd one.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        // Runs A B C D E at levels 0 1 2 1 0: level 2 reverses C alone, level 1 turns B C D into D
        // C B, giving A D C B E.
        for (std::size_t a = 0; a < pieces.size();) {
            if (pieces[a].level < level) {
                ++a;
                continue;
            }
            std::size_t b = a;
            while (b < pieces.size() && pieces[b].level >= level) ++b;
            std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(a),
                         pieces.begin() + static_cast<std::ptrdiff_t>(b));
            a = b;
        }
    }
    line.firstGlyph = out.glyphs.size();
    float pen = line.x;
    for (const Piece& piece : pieces) {
        for (const ShapedGlyph& glyph : piece.run->glyphs) {
            // A run broken across lines is visited once for each of them, and the cluster picks
            // the glyphs that belong here. Trailing spaces lie outside the span, so they do not
            // move the pen.
            if (glyph.cluster < span.start || glyph.cluster >= span.end) continue;
            out.glyphs.push_back({glyph.font, glyph.glyph, glyph.cluster, pen + glyph.xOffset * size,
                                  line.baseline - glyph.yOffset * size});
            pen += glyph.advance * size;
        }
    }
    line.glyphCount = out.glyphs.size() - line.firstGlyph;
}

TextLayout layoutAtSize(const ShapedText& text, const TextLayoutStyle& style, Vector2 box, float size) {
    TextLayout out;
    out.size = size;
    struct Pending {
        const ShapedParagraph* paragraph;
        LineSpan span;
    };
    std::vector<Pending> pending;
    for (const ShapedParagraph& paragraph : text.paragraphs) {
        for (const LineSpan& span : breakParagraph(text, paragraph, size, box.x, style.wrap, out.fits)) {
            pending.push_back({&paragraph, span});
        }
    }
    if (pending.empty()) return out;
    const float step = text.lineHeight * size * style.lineSpacing;
    const float ascent = text.ascender * size;
    // The first ascent, the last descent and the steps between baselines: 12 + 3 + 2 * 18 = 51 for
    // three lines.
    out.height = ascent + text.descender * size + step * static_cast<float>(pending.size() - 1);
    if (out.height > box.y + 0.01f) out.fits = false;
    const float top = (box.y - out.height) * verticalFractionFromTop(style.anchor);
    const float fraction = horizontalFraction(style.anchor);
    out.lines.reserve(pending.size());
    for (std::size_t n = 0; n < pending.size(); ++n) {
        const Pending& p = pending[n];
        LaidOutLine line;
        line.start = p.span.start;
        line.end = p.span.end;
        line.rightToLeft = p.paragraph->rightToLeft;
        line.width = p.span.width;
        // Mirroring turns 0 into 1 and leaves 0.5 alone. A right-to-left line of 80 in a box of
        // 200 with fraction 0 starts at x = 120.
        const float along = style.alignByDirection && line.rightToLeft ? 1.0f - fraction : fraction;
        line.x = (box.x - line.width) * along;
        // Each baseline is rounded from its exact position, so rounding errors do not add up down
        // the lines.
        line.baseline = std::round(top + ascent + step * static_cast<float>(n));
        placeLine(*p.paragraph, p.span, size, out, line);
        out.width = std::max(out.width, line.width);
        out.lines.push_back(line);
    }
    return out;
}

}  // namespace

TextLayout layoutText(const ShapedText& text, const TextLayoutStyle& style, Vector2 box) {
    if (!style.bestFit) return layoutAtSize(text, style, box, style.size);
    // Held inside an int's range before the casts: a scaled size can be any float.
    constexpr float largest = 1e6f;
    // The range shrinks to whole sizes: 10.2 to 14.8 searches 11 to 14. A maximum below the
    // minimum leaves only the minimum.
    int low = static_cast<int>(std::ceil(std::clamp(style.minSize, 1.0f, largest)));
    int high = static_cast<int>(std::floor(std::clamp(style.maxSize, static_cast<float>(low), largest)));
    TextLayout best = layoutAtSize(text, style, box, static_cast<float>(low));
    if (!best.fits) return best;
    // best is the layout at low, which is known to fit. The search relies on smaller sizes fitting
    // whenever a larger one does.
    while (low < high) {
        // Rounding up guarantees progress: for 11 and 12 it tries 12, where rounding down would
        // try 11 forever.
        const int middle = (low + high + 1) / 2;
        TextLayout attempt = layoutAtSize(text, style, box, static_cast<float>(middle));
        if (attempt.fits) {
            best = std::move(attempt);
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return best;
}

}  // namespace arbook::engine
