/*
 * Turns a UTF-8 string into positioned glyphs by cutting it ever finer. shapeText decodes the
 * bytes, splits them into paragraphs, finds bidi levels, scripts and fonts for each code point,
 * and shapes every stretch where all three stay the same. Indexes in the result count code points
 * of the whole text, while the helpers work on one paragraph at a time, so the paragraph's start
 * is added on the way out. Input faults are recorded as problems and do not stop the shaping.
 */
#include "platform/text/shaped_text.hpp"

#include <fribidi.h>

#include <algorithm>

#include "platform/text/font_handles.hpp"
#include "platform/text/utf8.hpp"

namespace arbook::engine {

namespace {

bool isParagraphBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2029; }

bool isRealScript(hb_script_t script) {
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

// Dual-joining, right-joining and join-causing characters count. Marks are transparent to joining
// and do not, so a mark alone never makes a word a joined one.
bool joins(char32_t c) {
    const FriBidiJoiningType type = fribidi_get_joining_type(c);
    return type == FRIBIDI_JOINING_TYPE_D || type == FRIBIDI_JOINING_TYPE_R || type == FRIBIDI_JOINING_TYPE_C;
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x00A0 || c == 0x200B; }

struct Paragraph {
    std::size_t start;
    std::size_t end;
};

std::vector<Paragraph> splitParagraphs(const std::u32string& text) {
    std::vector<Paragraph> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isParagraphBreak(text[i])) continue;
        out.push_back({start, i});
        // A carriage return followed by a line feed is one break: "a\r\nb" gives the spans 0 to 1
        // and 3 to 4, with no empty paragraph between them.
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        start = i + 1;
    }
    // Added even when empty, so an empty text has one paragraph and a text ending in a break has
    // an empty last one.
    out.push_back({start, text.size()});
    return out;
}

// Scripts with Common and Inherited characters (spaces, digits, marks)
// taking their neighbour's, so they shape with the letters around them.
std::vector<hb_script_t> resolveScripts(const char32_t* text, std::size_t length) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(length);
    // Starting from Common leaves neutrals before the first letter unresolved, which is how the
    // backward pass recognises them.
    hb_script_t last = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < length; ++i) {
        const hb_script_t own = hb_unicode_script(unicode, text[i]);
        if (isRealScript(own)) last = own;
        scripts[i] = isRealScript(own) ? own : last;
    }
    // Leading neutrals take the first real script after them.
    hb_script_t next = HB_SCRIPT_LATIN;
    // Only leading neutrals are still unresolved here. In "12 " followed by Arabic letters, the
    // digits and the space become Arabic; a paragraph with no letters at all becomes Latin.
    for (std::size_t i = length; i-- > 0;) {
        if (isRealScript(scripts[i])) {
            next = scripts[i];
        } else {
            scripts[i] = next;
        }
    }
    return scripts;
}

std::vector<int> chooseFonts(const char32_t* text, std::size_t length, FontSet& fonts,
                             const std::vector<int>& chain) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    // A negative entry means no font has been found for that character.
    std::vector<int> chosen(length, -1);
    auto neutral = [&](char32_t c) { return !isRealScript(hb_unicode_script(unicode, c)); };
    for (std::size_t i = 0; i < length; ++i) {
        // A neutral character stays in its neighbour's font when that font has
        // it: a space or a mark splitting a run would break the shaping.
        if (i > 0 && neutral(text[i]) && chosen[i - 1] >= 0 && fonts.font(chosen[i - 1]).hasGlyph(text[i])) {
            // Compares with the font already chosen for the character before, so the choice
            // carries along a whole row of neutrals.
            chosen[i] = chosen[i - 1];
            continue;
        }
        chosen[i] = fonts.fontFor(text[i], chain);
    }
    // Leading neutrals go with the first letter's font when it has them.
    std::size_t firstLetter = 0;
    while (firstLetter < length && neutral(text[firstLetter])) ++firstLetter;
    // The loop above gave leading neutrals a font of their own, before any letter was known.
    // Moving them to the letter's font lets an opening quote share a run with its word.
    if (firstLetter < length && chosen[firstLetter] >= 0) {
        const Font& font = fonts.font(chosen[firstLetter]);
        for (std::size_t i = 0; i < firstLetter; ++i) {
            if (font.hasGlyph(text[i])) chosen[i] = chosen[firstLetter];
        }
    }
    // What no font has draws as the first font's missing-glyph box.
    for (int& font : chosen) {
        // Needs a chain with at least one font; shapeText returns early when the chain is empty.
        if (font < 0) font = chain.front();
    }
    return chosen;
}

hb_language_t languageFor(hb_script_t script) {
    static const hb_language_t arabic = hb_language_from_string("ar", -1);
    static const hb_language_t english = hb_language_from_string("en", -1);
    return script == HB_SCRIPT_ARABIC ? arabic : english;
}

// Shapes one run and appends its glyphs, with measures in em. The buffer belongs to the caller and
// is reused, so it is cleared first.
void shapeRun(ShapedRun& run, const char32_t* paragraph, std::size_t length, std::size_t paragraphStart,
              hb_script_t script, FontSet& fonts, hb_buffer_t* buffer) {
    const Font& font = fonts.font(run.font);
    hb_buffer_clear_contents(buffer);
    // HarfBuzz gets the whole paragraph plus the run's offset and length, so it sees the
    // neighbours but returns glyphs for the run alone. Clusters then count from the paragraph's
    // start: with a paragraph at 5 and a run from 7 to 9, the offset is 2 and the first cluster 2,
    // which becomes 7 when paragraphStart is added below.
    hb_buffer_add_codepoints(buffer, reinterpret_cast<const hb_codepoint_t*>(paragraph),
                             static_cast<int>(length), static_cast<unsigned>(run.start - paragraphStart),
                             static_cast<int>(run.end - run.start));
    // Odd levels read right to left. HarfBuzz returns such a run with its glyphs already in visual
    // order, so nothing is reversed afterwards.
    hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, script);
    hb_buffer_set_language(buffer, languageFor(script));
    hb_shape(font.handles().shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    // Turns font units into em: an advance of 1024 in a font of 2048 units per em becomes 0.5.
    const float perUnit = 1.0f / static_cast<float>(font.unitsPerEm());
    run.glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        run.glyphs.push_back({run.font, info[i].codepoint,
                              static_cast<std::uint32_t>(paragraphStart + info[i].cluster),
                              static_cast<float>(position[i].x_advance) * perUnit,
                              static_cast<float>(position[i].x_offset) * perUnit,
                              static_cast<float>(position[i].y_offset) * perUnit});
    }
}

}  // namespace

ShapedText shapeText(std::string_view utf8, FontSet& fonts, const std::vector<int>& chain,
                     TextDirection direction) {
    ShapedText out;
    DecodedText decoded = decodeUtf8(utf8);
    if (decoded.invalidSequences > 0) {
        out.problems.push_back("invalid UTF-8 at byte " + std::to_string(decoded.firstInvalidByte) + " (" +
                               std::to_string(decoded.invalidSequences) + " bad sequence" +
                               (decoded.invalidSequences == 1 ? "" : "s") + ", drawn as U+FFFD)");
    }
    // Cut before anything is measured by length, so all later arrays and indexes agree with the
    // shortened text.
    if (decoded.codePoints.size() > kMaxTextCodePoints) {
        out.problems.push_back("text of " + std::to_string(decoded.codePoints.size()) +
                               " characters is too long; the first " + std::to_string(kMaxTextCodePoints) +
                               " are drawn");
        decoded.codePoints.resize(kMaxTextCodePoints);
    }
    out.codePoints = std::move(decoded.codePoints);
    const std::u32string& text = out.codePoints;
    // Sized before the early return below, so both arrays match codePoints even when there is no
    // font to shape with.
    out.advance.assign(text.size(), 0.0f);
    out.joining.assign(text.size(), false);
    if (chain.empty()) return out;

    // Starting with the chain's first font gives an empty text line metrics too.
    std::vector<int> fontsUsed{chain.front()};
    hb_buffer_t* buffer = hb_buffer_create();
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    for (const Paragraph& span : splitParagraphs(text)) {
        ShapedParagraph paragraph{span.start, span.end, false, {}};
        const std::size_t length = span.end - span.start;
        const char32_t* chars = text.data() + span.start;
        // A neutral base lets FriBidi take the direction from the first strong character; the call
        // below writes the direction it settled on back into base.
        FriBidiParType base = direction == TextDirection::LeftToRight   ? FRIBIDI_PAR_LTR
                              : direction == TextDirection::RightToLeft ? FRIBIDI_PAR_RTL
                                                                        : FRIBIDI_PAR_ON;
        // An empty paragraph is kept, since it stands for a blank line. It has no characters to
        // judge by, so automatic direction counts as left to right.
        if (length == 0) {
            paragraph.rightToLeft = base == FRIBIDI_PAR_RTL;
            out.paragraphs.push_back(std::move(paragraph));
            continue;
        }
        const auto* bidiChars = reinterpret_cast<const FriBidiChar*>(chars);
        const auto bidiLength = static_cast<FriBidiStrIndex>(length);
        types.resize(length);
        brackets.resize(length);
        levels.resize(length);
        fribidi_get_bidi_types(bidiChars, bidiLength, types.data());
        fribidi_get_bracket_types(bidiChars, bidiLength, types.data(), brackets.data());
        // Zero means FriBidi failed; the paragraph is then shaped as plain left-to-right text
        // rather than dropped.
        if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), bidiLength, &base,
                                                 levels.data())) {
            std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
            base = FRIBIDI_PAR_LTR;
        }
        paragraph.rightToLeft = FRIBIDI_IS_RTL(base);

        const std::vector<hb_script_t> scripts = resolveScripts(chars, length);
        const std::vector<int> chosen = chooseFonts(chars, length, fonts, chain);
        std::size_t runStart = 0;
        // Goes one past the end so that the last run is closed as well. With levels 0 0 1 1 and
        // one script and font, runs close at i = 2 and i = 4, giving 0 to 2 and 2 to 4.
        for (std::size_t i = 1; i <= length; ++i) {
            if (i < length && levels[i] == levels[runStart] && scripts[i] == scripts[runStart] &&
                chosen[i] == chosen[runStart]) {
                continue;
            }
            ShapedRun run{span.start + runStart, span.start + i, levels[runStart], chosen[runStart], {}};
            shapeRun(run, chars, length, span.start, scripts[runStart], fonts, buffer);
            if (std::find(fontsUsed.begin(), fontsUsed.end(), run.font) == fontsUsed.end()) {
                fontsUsed.push_back(run.font);
            }
            // Glyphs of one cluster add up on its first code point. When two letters form a single
            // ligature of 0.6 em, the first gets 0.6 and the second keeps 0.
            for (const ShapedGlyph& glyph : run.glyphs) out.advance[glyph.cluster] += glyph.advance;
            paragraph.runs.push_back(std::move(run));
            runStart = i;
        }

        // A word is every character between spaces; one holding a joining
        // letter must stay whole on its line.
        std::size_t wordStart = 0;
        // Also runs one past the end, to finish a word that no space follows. The spaces
        // themselves keep false, so a line may still break there.
        for (std::size_t i = 0; i <= length; ++i) {
            if (i < length && !isSpace(chars[i])) continue;
            const bool joined = std::any_of(chars + wordStart, chars + i, joins);
            for (std::size_t k = wordStart; k < i; ++k) out.joining[span.start + k] = joined;
            wordStart = i + 1;
        }
        out.paragraphs.push_back(std::move(paragraph));
    }
    hb_buffer_destroy(buffer);

    // Takes the largest value of each metric, so lines have room for the tallest font used. The
    // descender counts as a depth below the baseline and is added to the height.
    for (int index : fontsUsed) {
        const Font& font = fonts.font(index);
        const float perUnit = 1.0f / static_cast<float>(font.unitsPerEm());
        out.ascender = std::max(out.ascender, static_cast<float>(font.ascender()) * perUnit);
        out.descender = std::max(out.descender, static_cast<float>(font.descender()) * perUnit);
        out.lineHeight =
            std::max(out.lineHeight,
                     static_cast<float>(font.ascender() + font.descender() + font.lineGap()) * perUnit);
    }
    return out;
}

}  // namespace arbook::engine
