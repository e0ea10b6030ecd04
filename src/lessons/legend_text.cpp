/*
 * Turns Legend to the opposite of its own active flag on each call, so no separate flag has to be
 * kept.
 */
#include "lessons/legend_text.hpp"

#include "platform/core/reflection.hpp"

namespace arbook {

void legend_text::ShowLegend() { Legend->setActive(!Legend->activeSelf()); }

}  // namespace arbook

ARBOOK_REGISTER(arbook::legend_text) {
    using arbook::legend_text;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("Legend", &legend_text::Legend)
        .method("ShowLegend", &legend_text::ShowLegend);
}
