/*
 * Gives the fit modes their names and exposes each axis of the fitter as its own property, so one
 * can follow the preferred size while the other stays unconstrained.
 */
#include "platform/ui/content_size_fitter.hpp"

#include "platform/core/reflection.hpp"

ARBOOK_ENUM(arbook::engine::FitMode, "FitMode",
            {{"Unconstrained", arbook::engine::FitMode::Unconstrained},
             {"PreferredSize", arbook::engine::FitMode::PreferredSize}});

ARBOOK_REGISTER(arbook::engine::ContentSizeFitter) {
    using arbook::engine::ContentSizeFitter;
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("horizontalFit", &ContentSizeFitter::horizontalFit, &ContentSizeFitter::setHorizontalFit)
        .property("verticalFit", &ContentSizeFitter::verticalFit, &ContentSizeFitter::setVerticalFit);
}
