#include "platform/ui/text.hpp"

#include "platform/core/reflection.hpp"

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

ARBOOK_REGISTER(arbook::engine::Text, "arbook::engine::Text") {
    using arbook::engine::Text;
    t.component()
        .base<arbook::engine::Graphic>()
        .property("text", &Text::text, &Text::setText)
        .property("fontSize", &Text::fontSize, &Text::setFontSize)
        .property("alignment", &Text::alignment, &Text::setAlignment)
        .method("SetText", &Text::setText);
}
