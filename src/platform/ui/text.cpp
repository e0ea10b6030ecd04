/*
 * Registers the Text component and its enums for access by name. The properties go through Text's
 * setters, which raise the revision only when a value differs, so assigning the same value again
 * asks for no new layout.
 */
#include "platform/ui/text.hpp"

#include "platform/core/reflection.hpp"

// Each name is paired with its enumerator, so the order of this table is free. The order in the
// enum is not: text_anchor.hpp computes column and row from the number, and MiddleRight, 5, gives
// 5 % 3 = 2 for right and 5 / 3 = 1 for middle.
ARBOOK_ENUM(arbook::engine::TextAnchor, "TextAnchor",
            {{"UpperLeft", arbook::engine::TextAnchor::UpperLeft},
             {"UpperCenter", arbook::engine::TextAnchor::UpperCenter},
             {"UpperRight", arbook::engine::TextAnchor::UpperRight},
             {"MiddleLeft", arbook::engine::TextAnchor::MiddleLeft},
             {"MiddleCenter", arbook::engine::TextAnchor::MiddleCenter},
             {"MiddleRight", arbook::engine::TextAnchor::MiddleRight},
             {"LowerLeft", arbook::engine::TextAnchor::LowerLeft},
             {"LowerCenter", arbook::engine::TextAnchor::LowerCenter},
             {"LowerRight", arbook::engine::TextAnchor::LowerRight}});

ARBOOK_ENUM(arbook::engine::TextDirection, "TextDirection",
            {{"Auto", arbook::engine::TextDirection::Auto},
             {"LeftToRight", arbook::engine::TextDirection::LeftToRight},
             {"RightToLeft", arbook::engine::TextDirection::RightToLeft}});
ARBOOK_ENUM(arbook::engine::TextOverflow, "TextOverflow",
            {{"Overflow", arbook::engine::TextOverflow::Overflow},
             {"Clip", arbook::engine::TextOverflow::Clip}});
ARBOOK_ENUM(arbook::engine::FontStyle, "FontStyle",
            {{"Normal", arbook::engine::FontStyle::Normal}, {"Bold", arbook::engine::FontStyle::Bold}});

ARBOOK_REGISTER(arbook::engine::Text) {
    using arbook::engine::Text;
    // Each size carries its own atMost, since the setters do not check the limit themselves.
    // SetText shares its setter with the text property, so both raise the revision alike.
    t.component()
        .base<arbook::engine::Graphic>()
        .property("text", &Text::text, &Text::setText)
        .property("fontSize", &Text::fontSize, &Text::setFontSize)
        .atMost(Text::maxFontSize)
        .property("alignment", &Text::alignment, &Text::setAlignment)
        .property("font", &Text::font, &Text::setFont)
        .property("fontStyle", &Text::fontStyle, &Text::setFontStyle)
        .property("lineSpacing", &Text::lineSpacing, &Text::setLineSpacing)
        .property("direction", &Text::direction, &Text::setDirection)
        .property("alignByDirection", &Text::alignByDirection, &Text::setAlignByDirection)
        .property("wrap", &Text::wrap, &Text::setWrap)
        .property("overflow", &Text::overflow, &Text::setOverflow)
        .property("bestFit", &Text::bestFit, &Text::setBestFit)
        .property("minSize", &Text::minSize, &Text::setMinSize)
        .atMost(Text::maxFontSize)
        .property("maxSize", &Text::maxSize, &Text::setMaxSize)
        .atMost(Text::maxFontSize)
        .property("textId", &Text::textId, &Text::setTextId)
        .method("SetText", &Text::setText);
}
