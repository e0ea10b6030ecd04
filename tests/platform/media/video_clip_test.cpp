/*
 * Checks how a video clip is described: as "key = value" text loaded through the asset database or
 * parsed directly, and as constructor arguments. Parsing returns null and fills an error string,
 * while the constructor throws for values out of range. The database puts the quoted file path in
 * front of the parser's message, so the exact wording is tested on the parser and the prefix just
 * once through a file.
 */
#include "platform/media/video_clip.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/core/reflection.hpp"
#include "support/content_folder.hpp"

namespace arbook::engine {
namespace {

// Joins a content folder and a database rooted in it. The folder is declared first, so it exists
// before the constructor body uses it and outlives the database.
class VideoClipTest : public ::testing::Test {
protected:
    VideoClipTest() { assets.setContentRoot(folder.root()); }

    void write(const std::string& path, const std::string& text) { folder.write(path, text); }

    scene_test::ContentFolder folder;
    AssetDatabase assets;
};

TEST_F(VideoClipTest, DescriptorLoadsThroughTheDatabase) {
    // Mixes CRLF ends, blank and comment lines, tabs, uneven spacing and a last line without a
    // newline; none of it may leak into a value.
    write("films/intro.video",
          "# the opening film\r\n"
          "\r\n"
          "duration = 12.5\r\n"
          "  width=1280\r\n"
          "height = 720   \r\n"
          "\tframeRate = 29.97");
    std::string error;
    auto clip = assets.load<VideoClip>("films/intro.video", error);
    ASSERT_TRUE(clip) << error;
    // The name is the file's name without folder or extension.
    EXPECT_EQ(clip->name(), "intro");
    EXPECT_EQ(clip->duration(), 12.5);
    EXPECT_EQ(clip->width(), 1280);
    EXPECT_EQ(clip->height(), 720);
    EXPECT_EQ(clip->frameRate(), 29.97);
    // 12.5 * 29.97 = 374.625, so the partial last frame counts and the result is not cut down to
    // 374.
    EXPECT_EQ(clip->frameCount(), 375u);
}

TEST_F(VideoClipTest, BadDescriptorNamesFileAndLine) {
    write("films/bad.video", "duration = 1\nwidth = wide\n");
    std::string error;
    EXPECT_EQ(assets.load<VideoClip>("films/bad.video", error), nullptr);
    EXPECT_EQ(error, "\"films/bad.video\": line 2: width must be a whole number > 0, got \"wide\"");
}

// Pairs a descriptor with the whole message it must produce, without any file prefix.
struct BadDescriptor {
    const char* text;
    const char* error;
};

TEST(VideoClip, BadLines) {
    const BadDescriptor cases[] = {
        {"duration 12", "line 1: expected \"key = value\", got \"duration 12\""},
        {"# c\n= 5", "line 2: expected \"key = value\", got \"= 5\""},
        {"fps = 30", "line 1: unknown key \"fps\" (duration, width, height or frameRate)"},
        {"Width = 30", "line 1: unknown key \"Width\" (duration, width, height or frameRate)"},
        {"width = 1\n\nwidth = 2", "line 3: width given twice (first on line 1)"},
        {"width = 12.5", "line 1: width must be a whole number > 0, got \"12.5\""},
        {"width = -3", "line 1: width must be a whole number > 0, got \"-3\""},
        {"height = 0", "line 1: height must be a whole number > 0, got \"0\""},
        {"height = 99999999999", "line 1: height must be a whole number > 0, got \"99999999999\""},
        {"width =", "line 1: width must be a whole number > 0, got \"\""},
        {"duration = -1", "line 1: duration must be a number >= 0, got \"-1\""},
        {"duration = 1s", "line 1: duration must be a number >= 0, got \"1s\""},
        {"duration = inf", "line 1: duration must be a number >= 0, got \"inf\""},
        {"frameRate = 0", "line 1: frameRate must be a number > 0, got \"0\""},
        {"frameRate = nan", "line 1: frameRate must be a number > 0, got \"nan\""},
        {"duration = 1\nwidth = 2", "missing height, frameRate"},
        {"", "missing duration, width, height, frameRate"},
    };
    for (const BadDescriptor& c : cases) {
        std::string error;
        EXPECT_EQ(VideoClip::parse(c.text, error), nullptr) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(VideoClip, QuotedFileTextIsCutAndMasked) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string longKey(300, 'k');
    // The escape byte 0x1b comes out as "?", so a message cannot send control sequences to a
    // terminal. A 300-character key is cut to its first 60 characters plus "...".
    const Case cases[] = {
        {"duration = 1\x1b[2J", "line 1: duration must be a number >= 0, got \"1?[2J\""},
        {longKey + " = 1",
         "line 1: unknown key \"" + std::string(60, 'k') + "...\" (duration, width, height or frameRate)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(VideoClip::parse(c.text, error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

TEST(VideoClip, ZeroDurationIsAStill) {
    std::string error;
    // Only duration may be zero; width, height and frameRate must be positive. The count is then 0
    // * 24 = 0.
    auto clip = VideoClip::parse("duration = 0\nwidth = 1\nheight = 1\nframeRate = 24\n", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frameCount(), 0u);
}

TEST(VideoClip, ConstructorRefusesWhatAFileMayNotSay) {
    // NaN is false in every ordered comparison, so a plain "less than zero" check would let it
    // through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(VideoClip(-1.0, 1, 1, 30.0), std::invalid_argument);
    EXPECT_THROW(VideoClip(nan, 1, 1, 30.0), std::invalid_argument);
    EXPECT_THROW(VideoClip(1.0, 0, 1, 30.0), std::invalid_argument);
    EXPECT_THROW(VideoClip(1.0, 1, -1, 30.0), std::invalid_argument);
    EXPECT_THROW(VideoClip(1.0, 1, 1, 0.0), std::invalid_argument);
    // The product overflows a double to infinity, which has no defined conversion to an integer,
    // so the count saturates at the largest 64-bit value.
    EXPECT_EQ(VideoClip(1e300, 1, 1, 1e300).frameCount(), std::numeric_limits<std::uint64_t>::max());
}

TEST(VideoClip, IsRegistered) {
    const TypeInfo* type = TypeRegistry::instance().findByName("VideoClip");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->isA(TypeRegistry::instance().find<Asset>()));
    VideoClip clip(2.5, 640, 480, 25.0);
    // Compared as Values, so the field must hand back a double here and an int for width.
    EXPECT_EQ(type->findField("duration")->get(&clip), Value(2.5));
    EXPECT_EQ(type->findField("width")->get(&clip), Value(640));
}

}  // namespace
}  // namespace arbook::engine
