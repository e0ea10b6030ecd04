/*
 * Supplies 2D vector arithmetic as a plain value type. The compound assignments do the component
 * work, and the binary operators for sums, differences and scaling are built on them. Simple
 * arithmetic is constexpr in the header, while lengths, normalising and the clamped or stepped
 * moves are defined out of line.
 */
#pragma once
// Two-component single-precision vector for screen and UI positions.
// Equality is exact, component by component, so NaN never equals itself.

namespace arbook::engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    friend constexpr bool operator==(const Vector2&, const Vector2&) = default;

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }

    float magnitude() const;
    // Enough for comparing lengths without a square root, but the squares overflow to infinity
    // once a component passes about 1.8e19.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // Vectors shorter than 1e-5 normalise to zero rather than blowing up.
    Vector2 normalized() const;

    static constexpr float dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float distance(const Vector2& a, const Vector2& b);
    static Vector2 lerp(const Vector2& a, const Vector2& b, float t);  // t clamped to [0, 1]
    // t is not limited, so values outside [0, 1] extrapolate: from (0, 0) to (10, 20), t = 1.5
    // gives (15, 30).
    static constexpr Vector2 lerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 moveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    static constexpr Vector2 scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }

    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // There is no check for zero here; normalized() tests the length before it divides.
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
};

// The left operand is taken by value, so the compound assignment changes that copy and the
// caller's vector stays as it was.
constexpr Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
constexpr Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return a *= s; }
constexpr Vector2 operator*(float s, Vector2 a) { return a *= s; }
constexpr Vector2 operator/(Vector2 a, float s) { return a /= s; }

}  // namespace arbook::engine
