#pragma once
// A line or block of text drawn in the element's rectangle.
#include <string>

#include "platform/ui/graphic.hpp"
#include "platform/ui/text_anchor.hpp"

namespace arbook::engine {

class Text final : public Graphic {
public:
    Text() = default;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size; }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor alignment) { alignment_ = alignment; }

private:
    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
};

}  // namespace arbook::engine
