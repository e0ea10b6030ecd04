// Doubles past a float's or an integer's range are cut to the nearest end
// instead of being cast, which is undefined.
#include "platform/core/math/float_cast.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace arbook::engine {
namespace {

TEST(FloatCastTest, OutOfRangeValuesSaturate) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr float finf = std::numeric_limits<float>::infinity();
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max(),
                           least = std::numeric_limits<std::int64_t>::min();
    const struct {
        double value;
        float asFloat;
        std::int64_t asInt;
    } cases[] = {
        {1.5, 1.5f, 1},          {-1.5, -1.5f, -1},       {1e39, finf, most},
        {-1e39, -finf, least},   {1e300, finf, most},     {inf, finf, most},
        {-inf, -finf, least},    {9.3e18, 9.3e18f, most}, {-9.3e18, -9.3e18f, least},
        {3.0e38, 3.0e38f, most},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(saturatingFloat(c.value), c.asFloat) << c.value;
        EXPECT_EQ(saturatingInt64(c.value), c.asInt) << c.value;
    }
    EXPECT_TRUE(std::isnan(saturatingFloat(std::nan(""))));
    EXPECT_EQ(saturatingInt64(std::nan("")), 0);
}

}  // namespace
}  // namespace arbook::engine
