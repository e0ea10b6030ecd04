/*
 * Pins the exact text that textForm gives for numbers, bools, strings and math types. The expected
 * texts are spelled out as literals, so a change of digits, separators or capitals fails here, and
 * components of math types must read like lone numbers.
 */
#include "platform/core/text_form.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace arbook::engine {
namespace {

TEST(TextFormTest, Numbers) {
    const float inf = std::numeric_limits<float>::infinity();
    // Digits are the fewest that read back as the same value of the argument's own type: 0.1f
    // gives 0.1, but widened to double first it would give 0.10000000149011612.
    const struct {
        std::string actual;
        const char* expected;
    } cases[] = {
        {textForm(0.25f), "0.25"},
        {textForm(-0.25), "-0.25"},
        {textForm(1.0f), "1"},
        {textForm(0.1f), "0.1"},
        {textForm(0.1), "0.1"},
        {textForm(1.0f / 3.0f), "0.33333334"},
        {textForm(100.0f), "100"},
        {textForm(1e21), "1e+21"},
        {textForm(std::numeric_limits<float>::quiet_NaN()), "NaN"},
        {textForm(inf), "Infinity"},
        {textForm(-std::numeric_limits<double>::infinity()), "-Infinity"},
        {textForm(true), "True"},
        {textForm(false), "False"},
        {textForm(-42), "-42"},
        {textForm(1234567890123L), "1234567890123"},
        {textForm(7u), "7"},
        {textForm("label"), "label"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(TextFormTest, MathTypes) {
    EXPECT_EQ(textForm(Vector2{1, -2.5f}), "(1, -2.5)");
    EXPECT_EQ(textForm(Vector3{0, 0.1f, 3}), "(0, 0.1, 3)");
    EXPECT_EQ(textForm(Vector4{1, 2, 3, 4}), "(1, 2, 3, 4)");
    EXPECT_EQ(textForm(Quaternion::identity()), "(0, 0, 0, 1)");
    EXPECT_EQ(textForm(Color::white().withAlpha(0.5f)), "RGBA(1, 1, 1, 0.5)");
    EXPECT_EQ(textForm(Vector3{std::numeric_limits<float>::infinity(), 0, 0}), "(Infinity, 0, 0)");
}

}  // namespace
}  // namespace arbook::engine
