/*
 * Supplies the clamped colour blend by limiting t before the unclamped one runs.
 */
#include "platform/core/math/color.hpp"

#include "platform/core/math/mathf.hpp"

namespace arbook::engine {

Color Color::lerp(const Color& from, const Color& to, float t) {
    return lerpUnclamped(from, to, Mathf::clamp01(t));
}

}  // namespace arbook::engine
