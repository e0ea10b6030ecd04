#pragma once
// The choices a text makes about its layout, shared by the Text component and
// the text module that lays it out.
namespace arbook::engine {

// Which way the paragraphs run: from their first strong letter, or forced.
enum class TextDirection { Auto, LeftToRight, RightToLeft };
// Whether what leaves the rectangle is drawn.
enum class TextOverflow { Overflow, Clip };
enum class FontStyle { Normal, Bold };

}  // namespace arbook::engine
