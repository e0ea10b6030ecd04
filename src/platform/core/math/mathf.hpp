#pragma once
// Scalar helpers in single precision, angles in degrees. NaN and infinity
// pass through exactly as IEEE comparisons let them: clamp(NaN, 0, 1) is NaN.
#include <limits>
#include <numbers>

namespace arbook::engine {

struct Mathf {
    static constexpr float Pi = std::numbers::pi_v<float>;
    static constexpr float Deg2Rad = std::numbers::pi_v<float> / 180.0f;
    static constexpr float Rad2Deg = 180.0f / std::numbers::pi_v<float>;
    // The smallest positive float (a denormal), as engines define it; use
    // approximately() for tolerant comparisons.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static constexpr float clamp(float value, float min, float max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static constexpr float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }
    static constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
    static constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value sits between a and b, clamped to [0, 1]; 0 when a == b.
    static float inverseLerp(float a, float b, float value);
    static float moveTowards(float current, float target, float maxDelta);
    // Wraps t into [0, length).
    static float repeat(float t, float length);
    // Bounces t back and forth between 0 and length.
    static float pingPong(float t, float length);
    // Shortest signed difference from current to target, in (-180, 180].
    static float deltaAngle(float current, float target);
    // Lerp that takes the short way round the circle.
    static float lerpAngle(float a, float b, float t);
    static float moveTowardsAngle(float current, float target, float maxDelta);
    // Equal within a relative 1e-6 (or a few denormals near zero).
    static bool approximately(float a, float b);
    // 1 for zero and positives, -1 for negatives.
    static constexpr float sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    // Eases from `from` to `to` as t runs over [0, 1] (t clamped), with zero
    // slope at both ends.
    static float smoothStep(float from, float to, float t);
    // Critically damped spring towards target that reaches it in roughly
    // smoothTime seconds and never overshoots it. currentVelocity is carried
    // between calls by the caller.
    static float smoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float deltaTime, float maxSpeed = std::numeric_limits<float>::infinity());
};

}  // namespace arbook::engine
