// The sequencers whose presses toggle or count: eye, heart, butterfly, dam.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lessons/Animate_Cardio.hpp"
#include "lessons/Animate_betterFly.hpp"
#include "lessons/Animate_eye.hpp"
#include "lessons/WaterDam.hpp"
#include "lessons/sequencer_fixture.hpp"
#include "platform/media/audio_clip.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/texture.hpp"
#include "platform/tween/tween.hpp"

namespace arbook {
namespace {

using engine::Ref;
using lesson_test::SequencerFixture;

// A press comes in through Animate and the animation's own events through Alert with a text. The
// references are set before ready, so the component has them when it begins to run.
class EyeTest : public ::testing::Test, protected SequencerFixture {
protected:
    void SetUp() override {
        eye = &model->addComponent<Animate_eye>();
        eye->BetterFly_Animator = Ref<engine::Animator>(animator);
        eye->button = Ref<engine::Image>(button);
        ready();
    }
    Animate_eye* eye = nullptr;
};

// The counter runs 1, 2, 0: the first press raises Start, the second lowers it, the third raises
// return and sets the counter back, and the fourth begins again.
TEST_F(EyeTest, EveryThirdIdlePressPlaysTheReturn) {
    struct Press {
        bool start, ret;
        int counter;
    };
    // The rows are successive presses on one eye, not separate cases, so their order matters.
    const Press presses[] = {{true, false, 1}, {false, false, 2}, {false, true, 0}, {true, false, 1}};
    for (const Press& p : presses) {
        eye->Animate();
        EXPECT_EQ(param("Start"), p.start);
        EXPECT_EQ(param("return"), p.ret);
        EXPECT_EQ(eye->i, p.counter);
    }
    EXPECT_EQ(log.count("shoud be false now"), 1u);
}

TEST_F(EyeTest, RunningRefusesPressesPulsesAndSpinsThenSnapsUpright) {
    // Started marks the animation as running. The press after it must leave the counter at 0,
    // where an accepted one would give 1.
    eye->Alert("Started");
    eye->Animate();
    EXPECT_EQ(eye->i, 0) << "refused while it runs";
    seconds(0.25);
    EXPECT_GT(buttonScale(), 0.3f) << "pulsing";
    // The button turns 60 degrees per second towards negative z, and the angle reads back within 0
    // to 360: a quarter second gives 345.
    EXPECT_NEAR(button->transform().localEulerAngles().z, 360.0f - 60.0f * 0.25f, 0.2f);
    eye->Alert("started");  // case-sensitive: nothing
    eye->Alert("Ended");
    // The scale is back and the tween gone within the Alert call itself, with no frame in between.
    EXPECT_FLOAT_EQ(buttonScale(), 0.3054179f);
    EXPECT_FALSE(engine::Tween::isTweening(button->gameObject()));
    // The rotation, unlike the scale, is looked at one frame after Ended, so the component has had
    // an update in which to set it upright.
    frame();
    EXPECT_FLOAT_EQ(button->transform().localEulerAngles().z, 0.0f);
}

// The fixture's shared pointers own the two sprites. The component gets references made from bare
// pointers, so the sprites have to live as long as the test uses it.
class CardioTest : public ::testing::Test, protected SequencerFixture {
protected:
    void SetUp() override {
        heart = &model->addComponent<Animate_Cardio>();
        heart->Cardio_Animator = Ref<engine::Animator>(animator);
        heart->button = Ref<engine::Image>(button);
        for (auto* sprite : {&normal, &playing}) {
            *sprite = std::make_shared<engine::Sprite>(std::make_shared<engine::Texture2D>(2, 2));
        }
        heart->normal = Ref<engine::Sprite>(normal.get());
        heart->playing = Ref<engine::Sprite>(playing.get());
        ready();
    }
    Animate_Cardio* heart = nullptr;
    std::shared_ptr<engine::Sprite> normal, playing;
};

// Start stays up from the first press on, and Reverse flips with each later one. The four presses
// leave Reverse true, so a wrongly accepted fifth would show as false.
TEST_F(CardioTest, FirstPressStartsLaterPressesAlternateReverse) {
    struct Press {
        bool start, reverse;
    };
    const Press presses[] = {{true, false}, {true, true}, {true, false}, {true, true}};
    for (const Press& p : presses) {
        heart->Animate();
        EXPECT_EQ(param("Start"), p.start);
        EXPECT_EQ(param("Reverse"), p.reverse);
    }
    heart->Alert("Started");
    EXPECT_EQ(button->sprite().get(), playing.get());
    heart->Animate();
    EXPECT_TRUE(param("Reverse")) << "refused while it runs";
    seconds(1);
    // One second at 30 degrees towards negative z reads back as 360 - 30 = 330.
    EXPECT_NEAR(button->transform().localEulerAngles().z, 330.0f, 0.5f) << "30 degrees per second";
    heart->Alert("Ended");
    EXPECT_EQ(button->sprite().get(), normal.get());
}

TEST(ButterflyTest, PressesAlternateAndTheWormTakesItsMaterialsOnCue) {
    SequencerFixture f;
    auto& fly = f.model->addComponent<Animate_betterFly>();
    fly.BetterFly_Animator = Ref<engine::Animator>(f.animator);
    fly.button = Ref<engine::Image>(f.button);
    engine::GameObject& worm = engine::GameObject::create("Worm");
    auto& renderer = worm.addComponent<engine::MeshRenderer>();
    fly.Worm = Ref<engine::GameObject>(&worm);
    auto opaque = std::make_shared<engine::Material>();
    auto transparent = std::make_shared<engine::Material>();
    fly.Opaque = Ref<engine::Material>(opaque.get());
    fly.Transparent = Ref<engine::Material>(transparent.get());
    f.ready();

    // The odd number of presses leaves the toggle true, so the press refused after Started would
    // be seen if it flipped it.
    for (bool expected : {true, false, true}) {
        fly.Animate();
        EXPECT_EQ(f.param("Start"), expected);
    }
    fly.Alert("Started");
    fly.Animate();
    EXPECT_TRUE(fly.reverse) << "refused while it runs";
    fly.Alert("Transparent");
    // Compared by address: the renderer must hold the very material that was assigned, not an
    // instance copied from it.
    EXPECT_EQ(renderer.sharedMaterial(), transparent.get());
    fly.Alert("OP");
    EXPECT_EQ(renderer.sharedMaterial(), opaque.get());
    fly.Alert("Ended");
    // As with the eye, the upright angle is checked one frame after Ended.
    f.frame();
    EXPECT_FLOAT_EQ(f.button->transform().localEulerAngles().z, 0.0f);
}

TEST(WaterDamTest, OpensClosesAndBringsTheVolumeBackAfterTheVoiceOver) {
    SequencerFixture f;
    auto& dam = f.model->addComponent<WaterDam>();
    dam.Stomach_Animator = Ref<engine::Animator>(f.animator);
    dam.button = Ref<engine::Image>(f.button);
    auto& sound = f.model->addComponent<engine::AudioSource>();
    // Neither source may start by itself, or the isPlaying checks below would not show that the
    // dam started the sound.
    sound.playOnAwake = false;
    auto& voice = f.model->addComponent<engine::AudioSource>();
    voice.playOnAwake = false;
    auto openLoop = engine::AudioClip::create("open", 1.0f, 1, 8000);
    auto closing = engine::AudioClip::create("close", 0.5f, 1, 8000);
    auto voiceOver = engine::AudioClip::create("voice", 1.5f, 1, 8000);
    // This clip's 1.5 s set the moment at which the volume returns; the two dam clips are shorter
    // so that the lengths cannot be confused.
    voice.clip = Ref<engine::AudioClip>(voiceOver.get());
    dam.audioSource = Ref<engine::AudioSource>(&sound);
    dam.VoixOff = Ref<engine::AudioSource>(&voice);
    dam.open_loop = Ref<engine::AudioClip>(openLoop.get());
    dam.close = Ref<engine::AudioClip>(closing.get());
    f.ready();

    for (bool open : {true, false, true}) {
        dam.StartAnimate();
        EXPECT_EQ(f.param("Start"), open);
    }
    // Lowered by hand, so that the later rise to 1 can be seen.
    sound.volume = 0.4f;
    dam.Alert("Started");
    EXPECT_TRUE(dam.started);
    EXPECT_EQ(sound.clip.get(), openLoop.get());
    EXPECT_TRUE(sound.isPlaying());
    dam.StartAnimate();
    EXPECT_TRUE(f.param("Start")) << "refused while it runs";
    // The two waits bracket the end of the voice-over: 1.4 s is still before it, 1.6 s in total is
    // past it.
    f.seconds(1.4);
    EXPECT_FLOAT_EQ(sound.volume, 0.4f);
    f.seconds(0.2);
    EXPECT_FLOAT_EQ(sound.volume, 1.0f) << "after the voice-over's 1.5 s";
    dam.Close();
    EXPECT_EQ(sound.clip.get(), closing.get());
    EXPECT_TRUE(sound.isPlaying());
    // Started by hand, so that StopVoice has a playing voice to stop.
    voice.play();
    dam.StopVoice();
    EXPECT_FALSE(voice.isPlaying());
    // The end comes as a direct call here, not as an Alert text. It clears the running flag and
    // restores the button's scale without waiting for a frame.
    dam.Ended();
    EXPECT_FALSE(dam.started);
    EXPECT_FLOAT_EQ(f.buttonScale(), 0.3054179f);
}

}  // namespace
}  // namespace arbook
