/*
 * Implements the scalar helpers that need more than a single expression: wrapping, angle
 * differences, stepping, easing and a damped spring. The angle functions build on deltaAngle(),
 * which builds on repeat(), so they share one idea of the short way round. Nothing is stored
 * between calls; smoothDamp() keeps its velocity in the caller's variable.
 */
#include "platform/core/math/mathf.hpp"

#include <algorithm>
#include <cmath>

namespace arbook::engine {

float Mathf::inverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return clamp01((value - a) / (b - a));
}

float Mathf::moveTowards(float current, float target, float maxDelta) {
    // Returning target itself ends the approach exactly, without overshoot: from 9 towards 10 by 3
    // gives 10, not 12.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

// floor() rounds down, so negatives wrap upwards: repeat(-30, 360) is -30 + 360 = 330. The clamp
// catches rounding at the ends.
float Mathf::repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Folds a sawtooth of twice the length: with length 3, t = 4 gives 3 - |4 - 3| = 2.
float Mathf::pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// From 350 to 10 the raw -340 wraps to 20; from 10 to 350 the 340 becomes -20.
float Mathf::deltaAngle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float Mathf::moveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = deltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return moveTowards(current, current + delta, maxDelta);
}

bool Mathf::approximately(float a, float b) {
    // The second term keeps the tolerance above zero, as the strict comparison would otherwise
    // call 0 and 0 different.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::smoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float deltaTime, float maxSpeed) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Cheap Taylor-style stand-in for exp(-x), accurate enough for any frame.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float maxChange = maxSpeed * smoothTime;
    const float change = clamp(current - target, -maxChange, maxChange);
    const float reachable = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = reachable + (change + temp) * decay;

    // Landing past the target snaps onto it and stops; the spring's own
    // velocity there would be 0 anyway, and 0 / deltaTime must not turn into
    // NaN on a zero-length frame.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        currentVelocity = 0.0f;
    }
    return output;
}

}  // namespace arbook::engine
