/*
 * Checks colour arithmetic and rectangle edges by exact comparison, with inputs chosen so that
 * floats hold the results exactly.
 */
#include <gtest/gtest.h>

#include "platform/core/math/color.hpp"
#include "platform/core/math/rect.hpp"

namespace arbook::engine {
namespace {

TEST(ColorTest, BlendsAndTints) {
    EXPECT_EQ(Color{}, Color::clear());
    EXPECT_EQ(Color(1, 0, 0), Color::red());
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    // A factor of 3 is held to 1, so the blend stops at the end colour.
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 3), Color::white());
    EXPECT_EQ(Color::white().withAlpha(0.25f), Color(1, 1, 1, 0.25f));
    EXPECT_EQ(Color(0.5f, 1, 1, 1) * Color::red(), Color(0.5f, 0, 0, 1));
    // Sums are not limited, and alpha is added like the other channels: 1 + 1 = 2.
    EXPECT_EQ(Color::red() + Color::blue(), Color(1, 0, 1, 2));
}

TEST(RectTest, EdgesAndContainment) {
    const Rect r{10, 20, 30, 40};
    EXPECT_EQ(r.xMax(), 40.0f);
    EXPECT_EQ(r.yMax(), 60.0f);
    EXPECT_EQ(r.center(), Vector2(25, 40));
    EXPECT_EQ(r.size(), Vector2(30, 40));
    EXPECT_EQ(Rect::minMaxRect(10, 20, 40, 60), r);
    // The low edges belong to the rectangle and the high ones do not: (10, 20) is inside, x = 40
    // or y = 60 is outside.
    const struct {
        Vector2 p;
        bool inside;
    } cases[] = {
        {{25, 40}, true}, {{10, 20}, true}, {{40, 40}, false}, {{25, 60}, false}, {{9.9f, 40}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
}

}  // namespace
}  // namespace arbook::engine
