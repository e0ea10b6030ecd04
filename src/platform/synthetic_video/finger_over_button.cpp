/*
 * Works out a synthetic finger in picture coordinates from a page's projected corners: the target
 * and root are projected through those corners, so the finger follows the page's pose.
 */
#include "platform/synthetic_video/finger_over_button.hpp"

#include <algorithm>
#include <cmath>

namespace arbook::engine {

SyntheticFinger fingerAt(const PageCorners& corners, const Rect& button, double across, double down,
                         double reach) {
    const double in = std::clamp(reach, 0.0, 1.0);
    const PagePoint target = pointOnPage(corners, across, down);
    SyntheticFinger finger;
    // The root lies 1.2 page widths right of the target, which is past the right edge even for a
    // target at 0.
    finger.root = pointOnPage(corners, across + 1.2, down + 0.1);
    finger.tip = {static_cast<float>(finger.root.x + (target.x - finger.root.x) * in),
                  static_cast<float>(finger.root.y + (target.y - finger.root.y) * in)};
    const PagePoint a = pointOnPage(corners, button.x, button.y);
    const PagePoint b = pointOnPage(corners, button.x + button.width, button.y + button.height);
    // A button seen as 100 by 30 pixels gives 60, since 0.6 of its width beats its height.
    finger.thickness = std::max(std::abs(b.y - a.y), std::abs(b.x - a.x) * 0.6f);
    return finger;
}

SyntheticFinger fingerOverButton(const PageCorners& corners, const Rect& button, double reach) {
    return fingerAt(corners, button, button.x + button.width * 0.15, button.y + button.height * 0.5, reach);
}

}  // namespace arbook::engine
