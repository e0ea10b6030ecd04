// The intro video: the interface it holds back and its three ways out (the
// clip's end, the stored setting, a press), the key deleted at quit, the skip
// button, and the play button that waits for its video.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/engine_host.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/device/stored_settings.hpp"
#include "platform/device/stored_settings_scope.hpp"
#include "platform/media/video_clip.hpp"
#include "platform/media/video_playback.hpp"
#include "platform/media/video_player.hpp"
#include "platform/ui/button.hpp"
#include "shell/JSONResponse.hpp"
#include "shell/PrepareVideo.hpp"
#include "shell/VideoFinished.hpp"

namespace arbook::intro_test {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::VideoPlayer;

// Tests how an intro video gives way to the interface, and how a play button waits for its video.
// In the intro tests one component shows the interface, while another on the skip button removes
// the surface and stops the player. Both listen for the clip's end, so many checks are about which
// of the two reacted. Tests build the objects in a batch, then step in frames of 0.1 s. Settings
// and input meant for the first frame must be set before that step, and destroyed objects are gone
// only after the frame ends.
class IntroTest : public ::testing::Test {
protected:
    // The intro: a 0.5 s clip that plays by itself, the interface hidden
    // behind it, a surface showing it and a skip button on the surface.
    void build(double clipSeconds = 0.5) {
        // The player is given a Ref made from the raw pointer, so the clip must stay owned by the
        // fixture while the player uses it.
        clip = std::make_shared<engine::VideoClip>(clipSeconds, 320, 180, 30.0);
        world().beginBatch();
        GameObject& intro = GameObject::create("Intro");
        player = Ref<VideoPlayer>(&intro.addComponent<VideoPlayer>());
        player->clip = Ref<engine::VideoClip>(clip.get());
        ui = Ref<GameObject>(&GameObject::create("Interface"));
        // Starting hidden means that an active interface later on is the work of the gate.
        ui->setActive(false);
        surface = Ref<GameObject>(&GameObject::create("IntroVideo"));
        skip = Ref<GameObject>(&GameObject::create("Skip"));
        // As a child of the surface, the skip button and its component are destroyed together with
        // it.
        skip->transform().setParent(&surface->transform());
        auto& gate = intro.addComponent<JSONResponse>();
        gate.videoPlayer = player;
        gate.UI = ui;
        finished = Ref<VideoFinished>(&skip->addComponent<VideoFinished>());
        finished->VideoIntro = player;
        finished->RawImage = surface;
        world().endBatch();
    }
    engine::World& world() { return host.world(); }
    void frames(int n) {
        // With the default 0.5 s clip, four frames stop short of the end and six go past it.
        for (int i = 0; i < n; ++i) host.step(0.1);
    }
    // Only queues the event. A step must follow for it to be seen, and the button counts as held
    // until release().
    void press() { host.scriptedInput().mouseDown(0, 500, 500); }
    void release() { host.scriptedInput().mouseUp(0, 500, 500); }

    engine::LogCapture log;
    runner::EngineHost host;
    // Built from the host's settings, so it must be declared after the host. It is then also
    // destroyed first.
    engine::StoredSettingsScope settingsScope{host.settings()};
    std::shared_ptr<engine::VideoClip> clip;
    Ref<VideoPlayer> player;
    Ref<GameObject> ui;
    Ref<GameObject> surface;
    Ref<GameObject> skip;
    Ref<VideoFinished> finished;
};

TEST_F(IntroTest, TheClipsEndShowsTheInterfaceAndTakesTheSurfaceAway) {
    build();
    frames(4);
    EXPECT_FALSE(ui->activeSelf());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(log.contains("Finished playing"));
    // This brings the time to 0.6 s, past the clip's end, so both listeners must have run by now.
    frames(2);
    EXPECT_TRUE(ui->activeSelf());
    EXPECT_TRUE(log.contains("Finished playing"));
    EXPECT_FALSE(surface) << "the surface is gone at the end of the frame";
    EXPECT_FALSE(skip) << "and the skip button with the component";
    EXPECT_TRUE(player) << "the player lives on";
    EXPECT_EQ(host.engineErrors(), 0);
}

TEST_F(IntroTest, AStoredSettingOfOneSkipsAtTheFirstFrameAndOtherValuesDoNot) {
    struct Case {
        bool stored;
        int value;
        bool skipped;
    };
    // The value 2 shows that the setting is compared with one and not merely tested for being
    // non-zero.
    for (const Case c :
         {Case{true, 1, true}, Case{true, 2, false}, Case{true, 0, false}, Case{false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " value " << c.value);
        // Clears what the previous case stored, so the case without a stored value really starts
        // without the key.
        host.settings().deleteAll();
        if (c.stored) host.settings().setInt("DONT_PLAY_INTRO", c.value);
        build();
        frames(1);
        EXPECT_EQ(ui->activeSelf(), c.skipped);
        EXPECT_EQ(player->isPlaying(), !c.skipped);
        engine::Object::destroy(&player->gameObject());
        engine::Object::destroy(ui.get());
        engine::Object::destroy(surface.get());
        // Destruction completes in this frame. Without it, the objects of this case would still
        // exist when the next build() replaces the clip and the references.
        frames(1);
    }
}

TEST_F(IntroTest, TheKeyIsDeletedWhenTheAppQuits) {
    host.settings().setInt("DONT_PLAY_INTRO", 1);
    host.settings().setInt("volume", 3);
    build();
    frames(2);
    host.quit();
    // The unrelated "volume" key is there to show that quitting removes this one key and does not
    // wipe all settings.
    EXPECT_FALSE(host.settings().hasKey("DONT_PLAY_INTRO")) << "the next run plays the intro";
    EXPECT_TRUE(host.settings().hasKey("volume"));
}

TEST_F(IntroTest, APressDuringTheFirstFrameSkipsAndEveryLaterPressShowsTheInterfaceAgain) {
    build();
    press();
    frames(1);
    EXPECT_TRUE(ui->activeSelf());
    EXPECT_FALSE(player->isPlaying());
    release();
    // A frame with the button up is needed so that the press further down counts as a new one.
    frames(1);
    // The end-reached subscription went with the press: playing the clip to
    // its end again shows nothing new through the gate.
    ui->setActive(false);
    player->play();
    // 0.8 s is longer than the clip, so its end is certainly reached again.
    frames(8);
    EXPECT_FALSE(ui->activeSelf());
    EXPECT_TRUE(log.contains("Finished playing")) << "the surface still heard the end";

    press();
    frames(1);
    // The gate has dropped its end-of-clip subscription but goes on looking for presses.
    EXPECT_TRUE(ui->activeSelf()) << "hidden by something else, shown again by any press";
    release();
    EXPECT_EQ(host.engineErrors(), 0);
}

TEST_F(IntroTest, AFingerCountsAsAPress) {
    build();
    // No mouse button is involved, so the touch alone has to count as the press.
    host.scriptedInput().touch(0, engine::TouchPhase::Began, 100, 100);
    frames(1);
    EXPECT_TRUE(ui->activeSelf());
}

TEST_F(IntroTest, TheSkipButtonTakesTheSurfaceAwayAndStopsThePlayer) {
    build();
    // At 0.2 s the clip is still running, so the stop seen below comes from SkipIntro() and not
    // from the clip's end.
    frames(2);
    finished->SkipIntro();
    EXPECT_FALSE(player->isPlaying()) << "the stop reaches the player at once";
    EXPECT_TRUE(surface) << "destruction waits for the end of the frame";
    frames(1);
    EXPECT_FALSE(surface);
    EXPECT_FALSE(skip);
    EXPECT_FALSE(ui->activeSelf()) << "skipping the picture is not showing the interface";
    // Stopping the player by hand must not be reported as the clip having finished.
    EXPECT_FALSE(log.contains("Finished playing"));
}

TEST_F(IntroTest, TheSkipButtonStopsAPlayerThatGoesWithTheSurface) {
    // The player sits on the surface it is destroyed with.
    clip = std::make_shared<engine::VideoClip>(1.0, 320, 180, 30.0);
    // The scene is wired by hand because build() puts the player on an object of its own, which
    // outlives the surface.
    world().beginBatch();
    GameObject& screen = GameObject::create("IntroVideo");
    auto& onSurface = screen.addComponent<VideoPlayer>();
    onSurface.clip = Ref<engine::VideoClip>(clip.get());
    auto& skipper = GameObject::create("Skip").addComponent<VideoFinished>();
    skipper.VideoIntro = Ref<VideoPlayer>(&onSurface);
    skipper.RawImage = Ref<GameObject>(&screen);
    world().endBatch();
    frames(1);
    skipper.SkipIntro();
    // onSurface is a plain reference to a component about to be destroyed, so it may be read here
    // but not after the next step.
    EXPECT_FALSE(onSurface.isPlaying());
    frames(1);
    EXPECT_EQ(host.engineErrors(), 0);
}

class PlayButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        clip = std::make_shared<engine::VideoClip>(10.0, 320, 180, 30.0);
        world().beginBatch();
        GameObject& holder = GameObject::create("Preview");
        player = Ref<VideoPlayer>(&holder.addComponent<VideoPlayer>());
        player->clip = Ref<engine::VideoClip>(clip.get());
        // Keeps playback from starting by itself, so that a playing video can only be the result
        // of a click.
        player->playOnAwake = false;
        button = Ref<engine::Button>(&GameObject::create("Play").addComponent<engine::Button>());
        auto& prepare = holder.addComponent<PrepareVideo>();
        prepare.videoPlayer = player;
        prepare.btn = button;
        world().endBatch();
    }
    engine::World& world() { return host.world(); }

    engine::LogCapture log;
    runner::EngineHost host;
    std::shared_ptr<engine::VideoClip> clip;
    Ref<VideoPlayer> player;
    Ref<engine::Button> button;
};

TEST_F(PlayButtonTest, TheButtonWaitsForThePreparedVideo) {
    // No step has run yet: the button is already disabled once the batch in SetUp() has ended.
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
    host.step(0.1);
    EXPECT_TRUE(button->interactable());
    EXPECT_TRUE(log.contains("Loaded ..."));
    // Being prepared only enables the button. Playback must wait for the click.
    EXPECT_FALSE(player->isPlaying());
    button->onClick.invoke();
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(PlayButtonTest, EachPreparationAddsOneMoreClickAction) {
    host.step(0.1);
    // Stopping first makes prepare() go through a new preparation, which raises the prepared event
    // a second time.
    player->stop();
    player->prepare();
    host.step(0.1);
    // The listener from the first preparation is not removed, so the count grows by one each time.
    // One click then runs both actions, and the video still ends up playing.
    EXPECT_EQ(button->onClick.listenerCount(), 2u);
    EXPECT_EQ(log.count("Loaded ..."), 2u);
    button->onClick.invoke();
    EXPECT_TRUE(player->isPlaying());
}

}  // namespace
}  // namespace arbook::intro_test
