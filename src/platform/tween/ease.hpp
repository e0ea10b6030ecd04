#pragma once
// Easing curves: progress t in [0, 1] to an eased value that is 0 at t = 0 and
// 1 at t = 1. These are Robert Penner's curves, with his default constants:
//   back:    overshoot s = 1.70158 (InOutBack scales it by 1.525, as Penner does);
//   elastic: period 0.3 and amplitude 1 for InElastic and OutElastic, period
//            0.45 (0.3 × 1.5) for InOutElastic, as Penner does;
//   bounce:  the 7.5625 / 2.75 parabola chain.
// Back and elastic overshoot (go below 0 or above 1 on the way); every other
// curve stays inside [0, 1]. Bounces dip between their bounces; the rest never
// go down. Sampled values are listed in docs/tweens.md.
#include <cstdint>
#include <string_view>

namespace arbook::engine {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int easeCount = static_cast<int>(Ease::InOutBounce) + 1;

namespace ease_constants {
inline constexpr float backOvershoot = 1.70158f;
inline constexpr float backInOutScale = 1.525f;
inline constexpr float elasticPeriod = 0.3f;
inline constexpr float elasticInOutPeriod = 0.45f;
inline constexpr float elasticAmplitude = 1.0f;
}  // namespace ease_constants

// t outside [0, 1] is clamped; the ends are exact: evaluate(e, 0) == 0 and
// evaluate(e, 1) == 1 for every curve.
float evaluate(Ease ease, float t);

// "OutBack" and so on, for logs and test names.
std::string_view easeName(Ease ease);

}  // namespace arbook::engine
