#pragma once
// The default text forms of values in log lines, written one way everywhere.
//
//   float, double  shortest decimal that reads back to the same value:
//                  0.25 -> "0.25", 1 -> "1", 0.1f -> "0.1", 1e21 -> "1e+21";
//                  NaN -> "NaN", infinities -> "Infinity" / "-Infinity"
//   bool           "True" / "False"
//   integers       plain decimal: -42 -> "-42"
//   strings        themselves
//   Vector2/3/4    "(x, y)", "(x, y, z)", "(x, y, z, w)" with floats as above
//   Quaternion     "(x, y, z, w)"
//   Color          "RGBA(r, g, b, a)"
#include <string>
#include <string_view>

#include "platform/core/math/color.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/math/vector4.hpp"

namespace arbook::engine {

std::string textForm(float value);
std::string textForm(double value);
std::string textForm(bool value);
std::string textForm(int value);
std::string textForm(long value);
std::string textForm(long long value);
std::string textForm(unsigned value);
std::string textForm(unsigned long value);
std::string textForm(unsigned long long value);
// Without these a string literal would quietly pick the bool overload.
std::string textForm(std::string_view value);
std::string textForm(const char* value);
std::string textForm(const Vector2& v);
std::string textForm(const Vector3& v);
std::string textForm(const Vector4& v);
std::string textForm(const Quaternion& q);
std::string textForm(const Color& c);

}  // namespace arbook::engine
