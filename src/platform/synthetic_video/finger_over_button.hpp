#pragma once
// A finger reaching over a virtual button printed on a page, for synthetic
// camera frames: it comes in from the page's right, a little below the
// button, and its tip ends over the button's left part, thick enough to hide
// the button's height.
#include "platform/core/math/rect.hpp"
#include "platform/tracker_cv/synthetic_camera.hpp"

namespace arbook::engine {

// `reach` 0 leaves the tip at the finger's root, outside the page; 1 puts it
// over the button. `button` is in page fractions from the top-left, y down.
SyntheticFinger fingerOverButton(const PageCorners& corners, const Rect& button, double reach);

// The same finger pointing at another place of the page (fractions), as
// thick as it would be over `button`: a hand that rests on the page without
// covering the button.
SyntheticFinger fingerAt(const PageCorners& corners, const Rect& button, double across, double down,
                         double reach);

}  // namespace arbook::engine
