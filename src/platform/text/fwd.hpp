#pragma once
// The names of the text module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

struct AtlasGlyph;
struct DecodedText;
class Font;
class FontSet;
class GlyphAtlas;
struct LaidOutLine;
class Localization;
struct PlacedGlyph;
struct ShapedGlyph;
struct ShapedParagraph;
struct ShapedRun;
struct ShapedText;
class StringTable;
class TextCache;
struct TextDrawing;
class TextLanguage;
struct TextLayout;
struct TextLayoutStyle;
struct TextQuad;

}  // namespace arbook::engine
