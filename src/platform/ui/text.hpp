#pragma once
// A line or block of text drawn in the element's rectangle. The text module
// lays it out (shaping, direction, wrapping, best fit) and the renderer draws
// it; revision() moves with every change that needs a new layout, so an
// unchanged text is never laid out again. Colour and alpha only tint.
#include <cstdint>
#include <string>

#include "platform/ui/graphic.hpp"
#include "platform/ui/text_anchor.hpp"
#include "platform/ui/text_options.hpp"

namespace arbook::engine {

class Text final : public Graphic {
public:
    Text() = default;

    const std::string& text() const { return text_; }
    void setText(std::string text) { change(text_, std::move(text)); }
    // Sizes past this (in points) are refused in content and not drawn: each
    // glyph's bitmap grows with the square of the size.
    static constexpr int maxFontSize = 1000;

    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { change(fontSize_, size); }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor alignment) { change(alignment_, alignment); }
    // A family name; empty for the default chain (Noto Sans, Noto Sans Arabic).
    const std::string& font() const { return font_; }
    void setFont(std::string family) { change(font_, std::move(family)); }
    FontStyle fontStyle() const { return fontStyle_; }
    void setFontStyle(FontStyle style) { change(fontStyle_, style); }
    // Times the font's own line height.
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float spacing) { change(lineSpacing_, spacing); }
    TextDirection direction() const { return direction_; }
    void setDirection(TextDirection direction) { change(direction_, direction); }
    // Left and right anchors mean the paragraph's start and end, so they
    // mirror for right-to-left text.
    bool alignByDirection() const { return alignByDirection_; }
    void setAlignByDirection(bool on) { change(alignByDirection_, on); }
    bool wrap() const { return wrap_; }
    void setWrap(bool on) { change(wrap_, on); }
    TextOverflow overflow() const { return overflow_; }
    void setOverflow(TextOverflow overflow) { change(overflow_, overflow); }
    // The largest size from minSize to maxSize at which the text fits, in
    // place of fontSize.
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool on) { change(bestFit_, on); }
    int minSize() const { return minSize_; }
    void setMinSize(int size) { change(minSize_, size); }
    int maxSize() const { return maxSize_; }
    void setMaxSize(int size) { change(maxSize_, size); }
    // The string table entry this text shows in the current language; empty
    // for none (the text stays as set).
    const std::string& textId() const { return textId_; }
    void setTextId(std::string id) { change(textId_, std::move(id)); }

    std::uint64_t revision() const { return revision_; }

private:
    template <typename T, typename U>
    void change(T& field, U&& value) {
        if (field == value) return;
        field = std::forward<U>(value);
        ++revision_;
    }

    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    std::string font_;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1.0f;
    TextDirection direction_ = TextDirection::Auto;
    bool alignByDirection_ = true;
    bool wrap_ = true;
    TextOverflow overflow_ = TextOverflow::Overflow;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
    std::string textId_;
    std::uint64_t revision_ = 1;
};

}  // namespace arbook::engine
