/*
 * Gives each listed object the opposite of its own active flag; an empty list does nothing, and an
 * object listed twice ends as it began.
 */
#include "lessons/legend_text_multiple.hpp"

#include "platform/core/reflection.hpp"

namespace arbook {

void legend_text_multiple::ShowLegend() {
    for (auto& legend : Legend) legend->setActive(!legend->activeSelf());
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::legend_text_multiple) {
    using arbook::legend_text_multiple;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("Legend", &legend_text_multiple::Legend)
        .method("ShowLegend", &legend_text_multiple::ShowLegend);
}
