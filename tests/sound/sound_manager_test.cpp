/*
 * Drives a SoundManager through its methods and language buttons and reads the result back from
 * the audio sources: playing, muted, position and current clip. The fixture wires one voice, two
 * effects and three narration clips with their buttons, then runs a frame before the test body.
 * Switching between voice and effects works by muting, so tests check mute and isPlaying
 * separately. Playback time moves on only when a test runs frames.
 */
#include "sound/SoundManager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/engine_host.hpp"
#include "platform/core/game_object.hpp"
#include "platform/media/audio_clip.hpp"
#include "platform/media/audio_source.hpp"
#include "support/headless_fixture.hpp"

namespace arbook {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::Ref;

// A narrated lesson: the voice, two effects, three language clips and buttons.
class SoundManagerTest : public ::testing::Test, public test::Headless<runner::EngineHost> {
protected:
    void SetUp() override {
        // The manager's fields can be filled only after addComponent returns, so the wiring is
        // done inside a batch that closes before the first frame.
        host.world().beginBatch();
        GameObject& holder = GameObject::create("Sound");
        manager = &holder.addComponent<SoundManager>();
        voice = &makeSource("Voice");
        manager->voice = Ref<AudioSource>(voice);
        for (const char* name : {"Water", "Birds"}) {
            effects.push_back(&makeSource(name));
            manager->sfx.emplace_back(effects.back());
        }
        int k = 0;
        // The order here sets the indices the tests use: clips[0] is Arabic, clips[1] English,
        // clips[2] French. Each pair points at the manager's own fields, so one loop fills clip
        // and button alike.
        for (auto [clip, button] :
             {std::pair{&manager->ar, &manager->ArabicBtn}, std::pair{&manager->en, &manager->EnglishBtn},
              std::pair{&manager->fr, &manager->FrenchBtn}}) {
            clips.push_back(AudioClip::create("narration" + std::to_string(k++), 10.0f, 1, 4410));
            *clip = Ref<AudioClip>(clips.back().get());
            *button = Ref<engine::Button>(&GameObject::create("Button").addComponent<engine::Button>());
        }
        host.world().endBatch();
        frame();
    }
    AudioSource& makeSource(const char* name) {
        auto& source = GameObject::create(name).addComponent<AudioSource>();
        // Nothing may play by itself, so a playing source proves that the manager started it.
        source.playOnAwake = false;
        longClips.push_back(AudioClip::create(std::string(name) + "Clip", 30.0f, 1, 4410));
        source.clip = Ref<AudioClip>(longClips.back().get());
        return source;
    }
    // Effects flag first, voice flag second. False marks the side that was last started: {true,
    // false} after playVoice, {false, true} after playEffect, {true, true} before either.
    std::pair<bool, bool> mode() const { return {manager->SfxState, manager->VoiceState}; }

    SoundManager* manager = nullptr;
    // Plain pointers to objects held by the world; do not use them once a test has destroyed the
    // object and run a frame.
    AudioSource* voice = nullptr;
    std::vector<AudioSource*> effects;
    std::vector<std::shared_ptr<AudioClip>> clips, longClips;
};

TEST_F(SoundManagerTest, VoiceAndEffectsExcludeEachOtherByMutingAndKeepRunning) {
    EXPECT_EQ(mode(), (std::pair{true, true}));
    manager->playVoice();
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_FALSE(voice->mute);
    EXPECT_EQ(mode(), (std::pair{true, false}));
    seconds(1);
    // About 1 second in. The voice runs on muted for one more second, so it should stand near 2
    // later; asking for 0.9 more leaves room for frame rounding.
    const float reached = voice->time();

    manager->playEffect();
    EXPECT_EQ(mode(), (std::pair{false, true}));
    EXPECT_TRUE(voice->mute);
    EXPECT_TRUE(voice->isPlaying()) << "silenced, not stopped";
    for (AudioSource* effect : effects) {
        EXPECT_TRUE(effect->isPlaying());
        EXPECT_FALSE(effect->mute);
    }
    seconds(1);
    manager->playVoice();
    EXPECT_FALSE(voice->mute);
    EXPECT_GT(voice->time(), reached + 0.9f) << "goes on from where it had reached";
    for (AudioSource* effect : effects) {
        EXPECT_TRUE(effect->mute);
        EXPECT_TRUE(effect->isPlaying());
    }

    manager->playEffect();
    // The effects are now muted while the voice is still muted from playEffect, so everything is
    // silent although the mode still says effects.
    manager->MuteEffect();
    for (AudioSource* effect : effects) EXPECT_TRUE(effect->mute);
    EXPECT_TRUE(voice->mute);
    EXPECT_EQ(mode(), (std::pair{false, true})) << "muting leaves the mode alone";
}

// A button always changes the clip, then does the opposite of what the voice was doing: French
// finds it playing and stops it, Arabic finds it stopped and starts it from 0.
TEST_F(SoundManagerTest, LanguageButtonsSwitchTheClipAndToggleTheNarration) {
    manager->playVoice();
    manager->FrenchBtn->onClick.invoke();
    EXPECT_EQ(voice->clip.get(), clips[2].get());
    EXPECT_FALSE(voice->isPlaying()) << "it was playing: the button stops it";
    manager->ArabicBtn->onClick.invoke();
    EXPECT_EQ(voice->clip.get(), clips[0].get());
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_EQ(voice->time(), 0.0f);

    // After effects mode the narration starts muted: a language button does
    // not touch the mute.
    manager->StopVoice();
    manager->playEffect();
    manager->EnglishBtn->onClick.invoke();
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_TRUE(voice->mute);
    EXPECT_EQ(mode(), (std::pair{false, true}));
}

// The flag is set by pauseVoice and cleared by playVoice; StopVoice in between does not touch it.
TEST_F(SoundManagerTest, PausedNarrationStartsAgainOnPlayVoice) {
    manager->playVoice();
    seconds(0.5);
    manager->pauseVoice();
    EXPECT_TRUE(manager->VoicePaused);
    EXPECT_FALSE(voice->isPlaying());
    manager->playVoice();
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_FALSE(manager->VoicePaused);
    manager->pauseVoice();
    manager->StopVoice();
    EXPECT_TRUE(manager->VoicePaused) << "stopping leaves the pause flag";

    manager->playEffect();
    manager->pauseEffect();
    for (AudioSource* effect : effects) EXPECT_FALSE(effect->isPlaying());
    // Stopping after a pause discards the position, so the next playEffect starts at 0. No frame
    // runs before the check, which lets it compare exactly.
    manager->StopEffect();
    manager->playEffect();
    for (AudioSource* effect : effects) EXPECT_EQ(effect->time(), 0.0f);
}

TEST_F(SoundManagerTest, MissingSourcesAreSkipped) {
    // Effects all missing: playEffect does nothing at all.
    engine::Object::destroy(&effects[0]->gameObject());
    engine::Object::destroy(&effects[1]->gameObject());
    // Lets the destruction take effect, so the manager's references to the effects are empty from
    // here on.
    frame();
    manager->playVoice();
    manager->playEffect();
    // Still the mode playVoice set: playEffect gave up before changing the flags or muting the
    // voice.
    EXPECT_EQ(mode(), (std::pair{true, false}));
    EXPECT_FALSE(voice->mute);
    manager->MuteEffect();
    manager->pauseEffect();
    manager->StopEffect();

    // Without a narration source the voice operations and buttons do nothing.
    engine::Object::destroy(&voice->gameObject());
    frame();
    manager->playVoice();
    manager->pauseVoice();
    manager->StopVoice();
    manager->EnglishBtn->onClick.invoke();
    // With no source to pause, pauseVoice must not raise the flag either.
    EXPECT_FALSE(manager->VoicePaused);
}

}  // namespace
}  // namespace arbook
