/*
 * Defines a four-channel colour value with named constants, blending and channel-wise arithmetic.
 * Nearly all of it is constexpr and returns new values, so colours can be built at compile time
 * and operators chained. Alpha takes part in the arithmetic and in blending like any other
 * channel, and results are not brought back into [0, 1].
 */
#pragma once
// Linear RGBA colour with float channels, nominally in [0, 1] (not clamped).
// Equality is exact, channel by channel.

namespace arbook::engine {

// A default-constructed colour is transparent black, equal to clear(), while the constructor
// taking r, g and b makes an opaque one unless alpha is given.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

    friend constexpr bool operator==(const Color&, const Color&) = default;

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    // The warm yellow engines default to, not pure (1, 1, 0).
    static constexpr Color yellow() { return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

    static Color lerp(const Color& from, const Color& to, float t);  // t clamped to [0, 1]
    // Each channel moves on its own: red to blue at t = 0.25 gives (0.75, 0, 0.25, 1). Outside [0,
    // 1] it extrapolates, so t = 2 gives (-1, 0, 2, 1).
    static constexpr Color lerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
};

// Alpha is summed as well: two opaque colours add up to alpha 2.
constexpr Color operator+(const Color& c, const Color& d) {
    return {c.r + d.r, c.g + d.g, c.b + d.b, c.a + d.a};
}
constexpr Color operator-(const Color& c, const Color& d) {
    return {c.r - d.r, c.g - d.g, c.b - d.b, c.a - d.a};
}
// Channel-wise product, as when tinting.
constexpr Color operator*(const Color& c, const Color& d) {
    return {c.r * d.r, c.g * d.g, c.b * d.b, c.a * d.a};
}
// Scales alpha too, so white * 0.5f is half transparent. To dim a colour and keep its opacity,
// follow with withAlpha().
constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, const Color& c) { return c * s; }
constexpr Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }

}  // namespace arbook::engine
