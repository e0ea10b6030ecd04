#pragma once
// Conversions of content-driven doubles that must not be undefined: a double
// past a float's or an integer's range is cut to the nearest end (NaN gives
// NaN, or 0 for integers) instead of being cast.
#include <cmath>
#include <cstdint>
#include <limits>

namespace arbook::engine {

inline float saturatingFloat(double value) {
    constexpr double most = static_cast<double>(std::numeric_limits<float>::max());
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (value > most) return std::numeric_limits<float>::infinity();
    if (value < -most) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Truncates towards zero like a cast.
inline std::int64_t saturatingInt64(double value) {
    // 2^63 is the first double past the range; the largest one inside is just below.
    constexpr double limit = 9223372036854775808.0;
    if (std::isnan(value)) return 0;
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

}  // namespace arbook::engine
