/*
 * Checks how camera settings become lens numbers for a given frame size, how settings text is read
 * or refused, and how a frame source hands out what was pushed into it. Parsing returns either
 * settings or nothing plus a message, so the tests look at both results. The frame source tests
 * use one-pixel frames whose value tells them apart.
 */
#include "platform/camera/camera_settings.hpp"

#include <gtest/gtest.h>

#include "platform/camera/frame_source.hpp"

namespace arbook::engine {
namespace {

TEST(CameraSettingsTest, WithoutIntrinsicsTheCameraSeesSixtyDegreesAcross) {
    const CameraSettings settings;
    const CameraIntrinsics k = settings.intrinsicsFor(640, 480);
    EXPECT_NEAR(k.fx, 554.256, 1e-3);  // 320 / tan(30 degrees)
    EXPECT_DOUBLE_EQ(k.fx, k.fy);
    // Without a measured centre the middle of the frame is used: 640 / 2 and 480 / 2.
    EXPECT_DOUBLE_EQ(k.cx, 320);
    EXPECT_DOUBLE_EQ(k.cy, 240);
}

TEST(CameraSettingsTest, MeasuredIntrinsicsAreScaledToTheFrames) {
    std::string error;
    auto settings = parseCameraSettings(
        R"({"intrinsics": {"width": 1280, "height": 720, "fx": 1000, "fy": 1010, "cx": 650, "cy": 350},
            "tracking": {"foundFrames": 1, "lostFrames": 5, "buttonSensitivity": 0.5}})",
        error);
    ASSERT_TRUE(settings) << error;
    const CameraIntrinsics k = settings->intrinsicsFor(640, 360);
    // The frames are half the measured size each way, so every length halves: fx 1000 to 500, fy
    // 1010 to 505, cx 650 to 325, cy 350 to 175.
    EXPECT_DOUBLE_EQ(k.fx, 500);
    EXPECT_DOUBLE_EQ(k.fy, 505);
    EXPECT_DOUBLE_EQ(k.cx, 325);
    EXPECT_DOUBLE_EQ(k.cy, 175);
    EXPECT_EQ(settings->tracking.foundFrames, 1);
    EXPECT_EQ(settings->tracking.lostFrames, 5);
    EXPECT_DOUBLE_EQ(settings->tracking.buttonSensitivity, 0.5);
    // A key left out of the text keeps its default value.
    EXPECT_EQ(settings->tracking.buttonFrames, TrackingSettings{}.buttonFrames);
}

TEST(CameraSettingsTest, ABadSettingsFileNamesTheKey) {
    const std::pair<const char*, const char*> cases[] = {
        {"[1]", "expected a JSON object"},
        {R"({"tracking": {"lostFrames": 0}})",
         "tracking.lostFrames: expected a whole number from 1 to 100, found 0"},
        {R"({"tracking": {"buttonSensitivity": "high"}})", "tracking.buttonSensitivity: expected a number"},
        {R"({"intrinsics": {"fx": 500}})", "intrinsics: needs the \"width\" and \"height\""},
        {R"({"intrinsics": {"width": 640, "height": 480, "fov": 60}})", "intrinsics: unknown key \"fov\""},
        {R"({"camera": {}})", "settings: unknown key \"camera\""},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(parseCameraSettings(text, error)) << text;
        // The message is searched for as a part of the error, so text around it does not matter.
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
    }
}

CameraFrame frameOf(int value) {
    CameraFrame f;
    f.width = f.height = 1;
    f.channels = 1;
    f.pixels = {static_cast<std::uint8_t>(value)};
    return f;
}

TEST(FrameSourceTest, ALiveSourceHandsOverItsNewestFrameAndARecordedOneEveryFrame) {
    ScriptedFrameSource live("desk");
    live.push(frameOf(1));
    live.push(frameOf(2));
    auto newest = live.latest();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->pixels[0], 2);
    // Indexes count from 0 in the order of pushing, so the second frame is 1.
    EXPECT_EQ(newest->index, 1);  // the dropped frame still counts
    // The frame was already handed over, and nothing newer has been pushed.
    EXPECT_FALSE(live.latest());

    ScriptedFrameSource recorded("clip", true);
    recorded.push(frameOf(1));
    recorded.push(frameOf(2));
    recorded.finish();
    // finish() means that no more frames will come; the source has ended once the two waiting
    // frames are taken as well.
    EXPECT_FALSE(recorded.ended());
    EXPECT_EQ(recorded.latest()->pixels[0], 1);
    EXPECT_EQ(recorded.latest()->pixels[0], 2);
    EXPECT_TRUE(recorded.ended());
}

}  // namespace
}  // namespace arbook::engine
