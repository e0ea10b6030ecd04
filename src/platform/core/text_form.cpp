/*
 * Turns values into log text through two helpers: numberForm writes one number, and tuple joins
 * several floats from it in parentheses. Most overloads just pick a helper and its parts, so a
 * change to the number format reaches vectors, quaternions and colours as well.
 */
#include "platform/core/text_form.hpp"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <type_traits>

namespace arbook::engine {

namespace {

template <typename T>
std::string numberForm(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        // to_chars would spell these "nan" and "inf", so they are answered before it runs.
        if (std::isnan(value)) return "NaN";
        if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    }
    // A shortest-form double takes at most 24 characters and a 64-bit integer 20, so to_chars has
    // room and its error code goes unread. It writes no terminator; result.ptr marks the end.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string tuple(std::string_view prefix, std::initializer_list<float> parts) {
    std::string out(prefix);
    out += '(';
    bool first = true;
    for (const float part : parts) {
        if (!first) out += ", ";
        first = false;
        out += numberForm(part);
    }
    out += ')';
    return out;
}

}  // namespace

std::string textForm(float value) { return numberForm(value); }
std::string textForm(double value) { return numberForm(value); }
std::string textForm(bool value) { return value ? "True" : "False"; }
std::string textForm(int value) { return numberForm(value); }
std::string textForm(long value) { return numberForm(value); }
std::string textForm(long long value) { return numberForm(value); }
std::string textForm(unsigned value) { return numberForm(value); }
std::string textForm(unsigned long value) { return numberForm(value); }
std::string textForm(unsigned long long value) { return numberForm(value); }
std::string textForm(std::string_view value) { return std::string(value); }
// Building a std::string from null is undefined, hence the test.
std::string textForm(const char* value) { return value ? std::string(value) : std::string(); }
std::string textForm(const Vector2& v) { return tuple("", {v.x, v.y}); }
std::string textForm(const Vector3& v) { return tuple("", {v.x, v.y, v.z}); }
std::string textForm(const Vector4& v) { return tuple("", {v.x, v.y, v.z, v.w}); }
std::string textForm(const Quaternion& q) { return tuple("", {q.x, q.y, q.z, q.w}); }
std::string textForm(const Color& c) { return tuple("RGBA", {c.r, c.g, c.b, c.a}); }

}  // namespace arbook::engine
