// A page picture becomes the grey page the tracker learns: the eye's weights
// of red, green and blue, and the paper's white showing through where the
// picture is transparent.
#include <gtest/gtest.h>

#include "platform/render/png_image.hpp"
#include "platform/tracker_cv/page_tracker.hpp"

namespace arbook::engine {
namespace {

TEST(PageImageTest, ThePictureTurnsGreyWithThePaperUnderItsTransparentParts) {
    struct Case {
        const char* what;
        std::uint8_t r, g, b, a;
        int grey;
    };
    const Case cases[] = {
        {"white", 255, 255, 255, 255, 255},
        {"black ink", 0, 0, 0, 255, 0},
        {"red", 255, 0, 0, 255, 76},
        {"green", 0, 255, 0, 255, 149},
        {"blue", 0, 0, 255, 255, 28},
        {"transparent black", 0, 0, 0, 0, 255},
        {"half-transparent black", 0, 0, 0, 128, 127},
    };
    DecodedImage picture;
    picture.width = static_cast<int>(std::size(cases));
    picture.height = 1;
    for (const Case& c : cases) picture.rgba.insert(picture.rgba.end(), {c.r, c.g, c.b, c.a});
    const PageImage page = pageImageOf("Swatches", picture);
    EXPECT_EQ(page.name, "Swatches");
    ASSERT_EQ(page.width, picture.width);
    ASSERT_EQ(page.height, 1);
    ASSERT_EQ(page.grey.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(page.grey[i], cases[i].grey) << cases[i].what;
}

}  // namespace
}  // namespace arbook::engine
