/*
 * Computes easing curves in closed form, with no state between calls. `evaluate` settles the ends
 * and out-of-range progress first, then picks the formula, so the helpers above it only see
 * progress inside the range. Out curves are in curves turned about the centre, 1 - in(1 - t), and
 * in-out curves join two half-size pieces at t = 0.5.
 */
#include "platform/tween/ease.hpp"

#include <cmath>
#include <numbers>

namespace arbook::engine {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Four pieces of one parabola, each shifted sideways to its own low point and raised by a constant
// so that neighbours meet at 1. For t = 0.5 the second piece applies: t becomes about -0.0455, and
// the result is 0.015625 + 0.75 = 0.765625.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Penner's elastic with amplitude 1: the phase shift is a quarter period.
float elasticSine(float u, float period) {
    // With this shift the sine is exactly -1 at u = 0, which makes OutElastic start at -1 + 1 = 0
    // and InElastic end at 1.
    const float shift = period / 4.0f;
    return std::sin((u - shift) * (2.0f * pi) / period);
}

// Multiplies n - 1 times, so n must be at least 1; anything lower would give t itself.
float inPower(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
float outPower(float t, int n) { return 1.0f - inPower(1.0f - t, n); }
float inOutPower(float t, int n) {
    if (t < 0.5f) return inPower(2.0f * t, n) / 2.0f;
    return 1.0f - inPower(2.0f - 2.0f * t, n) / 2.0f;
}

}  // namespace

float evaluate(Ease ease, float t) {
    using namespace ease_constants;
    if (!(t > 0.0f)) return 0.0f;  // NaN lands on the start too
    // From here on t is strictly between 0 and 1, which keeps the square roots of the circular
    // curves real. The guards also make the exponential ends exact: InExpo's formula alone would
    // give 2^-10 at t = 0, not 0.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return inPower(t, 2);
        case Ease::OutQuad:
            return outPower(t, 2);
        case Ease::InOutQuad:
            return inOutPower(t, 2);
        case Ease::InCubic:
            return inPower(t, 3);
        case Ease::OutCubic:
            return outPower(t, 3);
        case Ease::InOutCubic:
            return inOutPower(t, 3);
        case Ease::InQuart:
            return inPower(t, 4);
        case Ease::OutQuart:
            return outPower(t, 4);
        case Ease::InOutQuart:
            return inOutPower(t, 4);
        case Ease::InQuint:
            return inPower(t, 5);
        case Ease::OutQuint:
            return outPower(t, 5);
        case Ease::InOutQuint:
            return inOutPower(t, 5);
        case Ease::InSine:
            return 1.0f - std::cos(t * pi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * pi / 2.0f);
        case Ease::InOutSine:
            return (1.0f - std::cos(pi * t)) / 2.0f;
        case Ease::InExpo:
            return std::exp2(10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            if (t < 0.5f) return std::exp2(20.0f * t - 10.0f) / 2.0f;
            return (2.0f - std::exp2(10.0f - 20.0f * t)) / 2.0f;
        case Ease::InCirc:
            // A quarter of the unit circle: t = 0.6 gives 1 - 0.8 = 0.2.
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            if (t < 0.5f) return (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f;
            return (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f) / 2.0f;
        case Ease::InBack: {
            const float s = backOvershoot;
            // Negative while t is below s / (s + 1), about 0.63, which is the pull backwards: t =
            // 0.5 gives about -0.088.
            return t * t * ((s + 1.0f) * t - s);
        }
        case Ease::OutBack: {
            const float s = backOvershoot;
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // The halved height would also halve the overshoot, so s is enlarged to about 2.59; t
            // = 0.25 then dips to about -0.1.
            const float s = backOvershoot * backInOutScale;
            const float u = 2.0f * t;
            if (u < 1.0f) return u * u * ((s + 1.0f) * u - s) / 2.0f;
            const float v = u - 2.0f;
            return (v * v * ((s + 1.0f) * v + s) + 2.0f) / 2.0f;
        }
        case Ease::InElastic: {
            const float u = t - 1.0f;
            return -elasticAmplitude * std::exp2(10.0f * u) * elasticSine(u, elasticPeriod);
        }
        case Ease::OutElastic:
            return elasticAmplitude * std::exp2(-10.0f * t) * elasticSine(t, elasticPeriod) + 1.0f;
        case Ease::InOutElastic: {
            const float u = 2.0f * t - 1.0f;
            // At u = 0 the wave is -1, so both branches give 0.5 and the halves join without a
            // jump.
            const float wave = elasticAmplitude * elasticSine(u, elasticInOutPeriod);
            if (u < 0.0f) return -0.5f * std::exp2(10.0f * u) * wave;
            return 0.5f * std::exp2(-10.0f * u) * wave + 1.0f;
        }
        case Ease::InBounce:
            return 1.0f - outBounce(1.0f - t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            // The first half plays the bounce backwards, the second forwards, both meeting at 0.5.
            // For t = 0.25 it is (1 - 0.765625) / 2, about 0.117.
            if (t < 0.5f) return (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f;
            return outBounce(2.0f * t - 1.0f) / 2.0f + 0.5f;
    }
    // Reached only by a value cast to `Ease` that matches no enumerator; it then moves linearly.
    return t;
}

std::string_view easeName(Ease ease) {
    // Indexed by the enumerator's value, so the order must follow `Ease` exactly. A name left out
    // would still compile, shifting the later names and leaving the last one empty.
    static constexpr std::string_view names[easeCount] = {
        "Linear",    "InQuad",    "OutQuad",     "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",
        "InQuart",   "OutQuart",  "InOutQuart",  "InQuint",   "OutQuint",  "InOutQuint", "InSine",
        "OutSine",   "InOutSine", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",    "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce", "InOutBounce",
    };
    const auto i = static_cast<int>(ease);
    // The range check covers values cast from outside the enumeration, which would otherwise read
    // past the table.
    return i >= 0 && i < easeCount ? names[i] : std::string_view("Unknown");
}

}  // namespace arbook::engine
