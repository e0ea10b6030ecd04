// UI texts drawn by the GL renderer offscreen (Mesa's llvmpipe), against
// pictures a person has looked at: a heading in each language, a right-
// aligned Arabic paragraph, a mixed line, a faded coloured label. A missing
// golden picture is written and the test fails until it is committed; set
// ARBOOK_UPDATE_GOLDEN=1 to write them all again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gl/gl_context.hpp"
#include "platform/gl/gl_renderer.hpp"
#include "platform/render/png_image.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace arbook {
namespace {

using engine::DecodedImage;
using engine::TextAnchor;

// One renderer for the whole run, never torn down: Mesa unloads its driver
// when the last display goes, and LeakSanitizer then reports the driver's own
// allocations from a module it can no longer name.
engine::GlRenderer* renderer(std::string& why) {
    static std::string problem;
    static engine::GlRenderer* shared = []() -> engine::GlRenderer* {
        auto context = engine::makeOffscreenGlContext(problem);
        if (!context) return nullptr;
        auto* made = new engine::GlRenderer(std::move(context));
        if (made->usable()) return made;
        problem = made->problem();
        return nullptr;
    }();
    why = problem;
    return shared;
}

std::optional<DecodedImage> readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    std::string error;
    return engine::decodePng({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}, error);
}

void writePng(const std::string& path, const DecodedImage& image) {
    std::vector<std::uint8_t> png;
    std::string error;
    ASSERT_TRUE(engine::encodePng(image, png, error)) << error;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// The columns that hold ink (any channel above 64): first and last, or -1.
std::pair<int, int> inkColumns(const DecodedImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width; ++x) {
        for (int y = 0; y < image.height; ++y) {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                    static_cast<std::size_t>(x)) *
                                   4;
            if (image.rgba[at] > 64 || image.rgba[at + 1] > 64 || image.rgba[at + 2] > 64) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

struct GoldenCase {
    const char* name;
    const char* text;
    int size;
    engine::FontStyle style;
    TextAnchor anchor;
    engine::Color color;
    float groupAlpha;
    // Ink must lie within these columns and reach the last (the box's right
    // edge, for right-to-left texts anchored at their start); -1: anywhere.
    int inkFrom, inkTo;
};

const GoldenCase kCases[] = {
    {"heading_ar",
     "القلب يضخّ الدم",
     44,
     engine::FontStyle::Bold,
     TextAnchor::MiddleCenter,
     {1, 1, 1, 1},
     1,
     -1,
     -1},
    {"heading_en",
     "The heart pumps blood",
     44,
     engine::FontStyle::Bold,
     TextAnchor::MiddleCenter,
     {1, 1, 1, 1},
     1,
     -1,
     -1},
    {"heading_fr",
     "Le cœur pompe le sang",
     44,
     engine::FontStyle::Bold,
     TextAnchor::MiddleCenter,
     {1, 1, 1, 1},
     1,
     -1,
     -1},
    // Anchored at the start: an Arabic paragraph sits at the right.
    {"paragraph_ar",
     "يضخّ القلب الدم إلى جميع أنحاء الجسم عبر الشرايين، ثم يعود الدم إليه عبر الأوردة. ينبض القلب نحو سبعين "
     "مرة "
     "في الدقيقة.",
     24,
     engine::FontStyle::Normal,
     TextAnchor::UpperLeft,
     {1, 1, 1, 1},
     1,
     20,
     460},
    {"mixed_line",
     "الدرس 3 Lesson: القلب",
     32,
     engine::FontStyle::Normal,
     TextAnchor::MiddleLeft,
     {1, 1, 1, 1},
     1,
     20,
     460},
    {"faded_label",
     "Le cristallin de l'œil",
     32,
     engine::FontStyle::Normal,
     TextAnchor::MiddleCenter,
     {1, 0.8f, 0.2f, 1},
     0.5f,
     -1,
     -1},
};

TEST(TextGoldenTest, TextsDrawAsTheGoldenPictures) {
    std::string why;
    engine::GlRenderer* gl = renderer(why);
    if (!gl) GTEST_SKIP() << "no offscreen GL ES 3.0 on this machine: " << why;
    const std::string folder = std::string(ARBOOK_TEST_DATA) + "/golden/text/";
    const bool update = std::getenv("ARBOOK_UPDATE_GOLDEN") != nullptr;
    for (const auto& c : kCases) {
        testing::UiFixture ui;
        ui.screen.setSize(480, 200);
        auto& canvas = ui.canvas();
        canvas.addComponent<engine::CanvasGroup>().setAlpha(c.groupAlpha);
        auto& text = ui.element("Text", canvas, {240, 100}, {440, 170}, false).addComponent<engine::Text>();
        text.setText(c.text);
        text.setFontSize(c.size);
        text.setFontStyle(c.style);
        text.setAlignment(c.anchor);
        text.setColor(c.color);
        ui.frame();
        gl->renderFrame(ui.world);
        const auto image = gl->capture();
        ASSERT_TRUE(image) << c.name;

        const auto [first, last] = inkColumns(*image);
        ASSERT_GE(first, 0) << c.name << ": nothing drawn";
        if (c.inkFrom >= 0) {
            EXPECT_GE(first, c.inkFrom) << c.name;
            EXPECT_LE(last, c.inkTo) << c.name;
            EXPECT_GE(last, c.inkTo - 6) << c.name << ": not against the right edge";
        }

        const std::string path = folder + c.name + ".png";
        const auto golden = readPng(path);
        if (update || !golden) {
            writePng(path, *image);
            if (!update) ADD_FAILURE() << "wrote " << path << ": look at it, then commit it";
            continue;
        }
        ASSERT_EQ(golden->width, image->width) << c.name;
        ASSERT_EQ(golden->height, image->height) << c.name;
        // Rasterisers may round an edge differently: a few pixels may differ a
        // little, none may differ by much.
        std::size_t off = 0;
        for (std::size_t i = 0; i < image->rgba.size(); ++i) {
            if (std::abs(int(image->rgba[i]) - int(golden->rgba[i])) > 48) ++off;
        }
        EXPECT_LE(off, image->rgba.size() / 1000)
            << c.name << ": " << off << " channels differ from " << path;
        if (off > image->rgba.size() / 1000) writePng(folder + c.name + ".actual.png", *image);
    }
}

}  // namespace
}  // namespace arbook
