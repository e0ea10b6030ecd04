// The video player: asynchronous preparation, the playback clock against game
// time, the end of the clip, loops, stop and silence on disable.
#include "platform/media/video_player.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/media/video_clip.hpp"
#include "platform/media/video_playback.hpp"

namespace arbook::engine {
namespace {

// Steps one World and records the player's notifications in vectors, so a test can check both how
// many came and when.
class VideoPlayerTest : public ::testing::Test {
protected:
    // Quarter-second frames keep the clock exact.
    static constexpr double dt = 0.25;

    // The batch holds back waking until the clip and playOnAwake are set, so a player asked to
    // play on awake is already playing on return. At 4 frames a second, each world step advances
    // the video by one frame.
    VideoPlayer& player(double seconds, bool playOnAwake = false) {
        clips.push_back(std::make_shared<VideoClip>(seconds, 64, 36, 4.0));
        world.beginBatch();
        auto& p = GameObject::create("screen").addComponent<VideoPlayer>();
        p.clip = Ref<VideoClip>(clips.back().get());
        p.playOnAwake = playOnAwake;
        world.endBatch();
        p.prepareCompleted().add({}, [this](VideoPlayer& source) { prepared.push_back(&source); });
        p.endReached().add({}, [this](VideoPlayer& source) {
            ended.push_back(&source);
            // Read inside the callback, because the time seen there is part of what the looping
            // test checks.
            endedAtTime.push_back(source.time());
        });
        return p;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }

    World world;
    std::vector<std::shared_ptr<VideoClip>> clips;
    std::vector<VideoPlayer*> prepared;
    std::vector<VideoPlayer*> ended;
    std::vector<double> endedAtTime;
};

TEST_F(VideoPlayerTest, PreparingCompletesInALaterFrameAndMayBeAskedAgain) {
    VideoPlayer& p = player(1.0);
    p.prepare();
    EXPECT_TRUE(prepared.empty()) << "not inside the call";
    EXPECT_FALSE(p.isPrepared());
    frames(1);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0], &p);
    EXPECT_TRUE(p.isPrepared());
    frames(3);
    EXPECT_EQ(prepared.size(), 1u) << "once per request";

    // Stopped and prepared again, then prepared while prepared: each completes.
    p.stop();
    EXPECT_FALSE(p.isPrepared());
    p.prepare();
    frames(1);
    // Asking while already prepared still earns its own notification, which makes three in all.
    p.prepare();
    frames(1);
    EXPECT_EQ(prepared.size(), 3u);
    EXPECT_FALSE(p.isPlaying()) << "preparing never starts playback";
}

TEST_F(VideoPlayerTest, PlaysForTheClipsDurationInGameTimeThenStopsOnItsEnd) {
    VideoPlayer& p = player(1.0, true);
    EXPECT_TRUE(p.isPlaying()) << "play on awake";
    EXPECT_TRUE(p.isPrepared());
    frames(3);
    EXPECT_DOUBLE_EQ(p.time(), 0.75);
    EXPECT_EQ(p.frame(), 3);
    EXPECT_TRUE(ended.empty());
    // The clock reaches 1.0 and, unlike an audio source, stays there. Time 1.0 at 4 frames a
    // second would be frame 4, so frame() is held at the last one, 3.
    frames(1);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], &p);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_DOUBLE_EQ(p.time(), 1.0);
    EXPECT_EQ(p.frame(), 3) << "the last frame stays";
    EXPECT_TRUE(prepared.empty()) << "play prepares without the notification";
    frames(4);
    EXPECT_EQ(ended.size(), 1u);

    // Played again after its end: from the start.
    p.play();
    frames(1);
    EXPECT_DOUBLE_EQ(p.time(), 0.25);
}

TEST_F(VideoPlayerTest, GameTimeScaleSlowsTheClock) {
    VideoPlayer& p = player(1.0, true);
    world.clock().timeScale = 0.5;
    frames(4);
    EXPECT_DOUBLE_EQ(p.time(), 0.5);
    EXPECT_TRUE(ended.empty());
}

TEST_F(VideoPlayerTest, ALoopingPlayerReportsEachEndAndGoesOn) {
    VideoPlayer& p = player(0.5, true);
    p.isLooping = true;
    // Five steps make 1.25 seconds of a 0.5 second clip: ends at steps two and four, then 0.25
    // into the third round.
    frames(5);
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_EQ(endedAtTime, (std::vector<double>{0.0, 0.0})) << "wrapped before the report";
    EXPECT_TRUE(p.isPlaying());
    EXPECT_DOUBLE_EQ(p.time(), 0.25);
}

// A zero-length clip still starts on awake, and its end is reported once, by the first update, not
// from inside play().
TEST_F(VideoPlayerTest, AnEmptyClipEndsAtTheFirstFrame) {
    VideoPlayer& p = player(0.0, true);
    frames(1);
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(VideoPlayerTest, StopRewindsAndDisablingStopsAndDropsAPendingPreparation) {
    VideoPlayer& p = player(1.0, true);
    frames(2);
    p.stop();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_DOUBLE_EQ(p.time(), 0.0);
    // Eight frames are two seconds, twice the clip's length, so a clock left running would have
    // reported an end.
    frames(8);
    EXPECT_TRUE(ended.empty()) << "a stopped player never reaches the end";

    p.play();
    // Leaves a request pending when the player is disabled. Enabling it again must neither resume
    // playback nor deliver that request.
    p.prepare();
    p.setEnabled(false);
    EXPECT_FALSE(p.isPlaying());
    p.setEnabled(true);
    frames(1);
    EXPECT_TRUE(prepared.empty());
}

TEST_F(VideoPlayerTest, WithoutAClipNothingHappens) {
    VideoPlayer& p = player(1.0);
    // Cleared before prepare() and play(): both calls are then ignored, with no notification later
    // and frame() at 0.
    p.clip = Ref<VideoClip>();
    p.prepare();
    p.play();
    frames(2);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(prepared.empty());
    EXPECT_EQ(p.frame(), 0);
}

}  // namespace
}  // namespace arbook::engine
