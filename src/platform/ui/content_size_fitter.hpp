#pragma once
// Sizes its object's rectangle to the layout group on the same object: the
// width, the height or both become what the children need (their sizes,
// the spacing and the padding). The group applies it each time it arranges,
// before placing the children; the pivot stays where it is, so a pivot on
// the left edge grows the rectangle to the right.
#include "platform/core/component.hpp"

namespace arbook::engine {

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter final : public Behaviour {
public:
    ContentSizeFitter() = default;

    FitMode horizontalFit() const { return horizontalFit_; }
    void setHorizontalFit(FitMode mode) { horizontalFit_ = mode; }
    FitMode verticalFit() const { return verticalFit_; }
    void setVerticalFit(FitMode mode) { verticalFit_ = mode; }

private:
    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace arbook::engine
