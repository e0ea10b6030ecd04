// The line formats quote what a file says the way every content reader does:
// a line of control bytes or a mile-long value cannot garble or flood the log.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/render_texture.hpp"
#include "platform/scene/asset_database.hpp"
#include "support/content_folder.hpp"

namespace arbook::engine {
namespace {

// Feeds bad text to three file formats and checks the error each load returns. Long values are
// cut, and each control byte is shown as a question mark.
TEST(LineFileMessagesTest, QuotedFileTextIsCutAndMasked) {
    scene_test::ContentFolder folder;
    AssetDatabase assets;
    assets.setContentRoot(folder.root());
    // Well over the 60 characters that a message quotes, so the cut must happen.
    const std::string longValue(500, 'w');
    // The first 60 characters, then three dots, all inside the quotes.
    const std::string cut = "\"" + std::string(60, 'w') + "...\"";
    struct Case {
        const char* path;
        std::string text;
        // Only a part of the full error, which is why it is searched for below and not compared
        // whole.
        std::string message;
    };
    const Case cases[] = {
        {"looks/a.mat", "float _X = " + longValue, "line 1: float _X: expected a number, got " + cut},
        {"looks/b.mat", "shader = Standard\nbogus\x1b[2J line", "got \"bogus?[2J line\""},
        {"shapes/a.mesh", "primitive = " + longValue, "line 1: unknown primitive " + cut},
        {"shapes/b.mesh", "\n\nprimitive = Te\x07pot", "line 3: unknown primitive \"Te?pot\""},
        {"targets/a.rendertexture", "width = 4\nheight = " + longValue,
         "line 2: height needs a whole number, found " + cut},
        {"targets/b.rendertexture", "dep\rth\x01 = 1", "expected width, height or depth, found \"dep?th?\""},
    };
    for (const Case& c : cases) {
        folder.write(c.path, c.text);
        std::string error;
        EXPECT_FALSE(assets.load(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Bounds the whole message, so the 500 characters cannot slip in outside the quoted part
        // either.
        EXPECT_LT(error.size(), 200u) << error;
        // Looks for the raw escape byte, which could otherwise act on a terminal that shows the
        // log.
        EXPECT_EQ(error.find('\x1b'), std::string::npos) << c.path;
    }
}

}  // namespace
}  // namespace arbook::engine
