// Audio sources: the playback clock against game time, pause, mute and
// volume, clip swaps, silence on disable, and what the output is told.
#include "platform/media/audio_source.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"
#include "platform/media/audio_clip.hpp"
#include "platform/media/audio_output.hpp"

namespace arbook::engine {
namespace {

using Events = std::vector<AudioEvent>;
using enum AudioEvent;

// Runs each case against one World and reads back what the sources told the headless output.
// Members are built in declaration order, so the world exists before heard looks the output up.
class AudioSourceTest : public ::testing::Test {
protected:
    // 100 frames a second keeps clip lengths exact.
    Ref<AudioClip> clipOf(float seconds) {
        // Named by the count before the push, so the first clip is "clip0". A clip of 1.0 seconds
        // holds exactly 100 frames.
        clips.push_back(AudioClip::create("clip" + std::to_string(clips.size()), seconds, 1, 100));
        return Ref<AudioClip>(clips.back().get());
    }
    // The clip is set only after the component has joined an active object, so the source wakes
    // without one and stays stopped until a test calls play().
    AudioSource& source(float seconds = 1.0f, const std::string& name = "speaker") {
        auto& s = GameObject::create(name).addComponent<AudioSource>();
        s.clip = clipOf(seconds);
        return s;
    }
    // The default step of 0.25 is exact in binary, which lets the tests compare float times with
    // plain equality.
    void frames(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }

    World world;
    HeadlessAudioOutput& heard = *headlessAudioOutput();
    // Shares ownership of every clip made here, so a pointer from clips.back().get() stays good
    // when the vector grows.
    std::vector<std::shared_ptr<AudioClip>> clips;
};

// The fourth quarter-second step brings the clock to 1.0, the clip's length: playback stops, the
// time returns to 0 and one Stopped is reported.
TEST_F(AudioSourceTest, TimeFollowsGameTimeAndPlaybackEndsAtTheClipsEnd) {
    AudioSource& s = source(1.0f);
    s.play();
    EXPECT_TRUE(heard.audible(s));
    std::vector<float> times;
    for (int i = 0; i < 3; ++i) {
        frames(1);
        times.push_back(s.time());
    }
    EXPECT_EQ(times, (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_TRUE(s.isPlaying());
    frames(1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_EQ(heard.eventsFor(s), (Events{Started, Stopped}));
    // Frames count from 0, so the fourth step reports frame 3.
    EXPECT_EQ(heard.reports().back().frame, 3);
    EXPECT_FALSE(heard.audible(s));

    // Scaled time: half speed takes twice the frames.
    world.clock().timeScale = 0.5f;
    // Each step now adds 0.25 * 0.5 = 0.125 seconds: seven reach 0.875, still inside the clip, and
    // the eighth reaches 1.0.
    s.play();
    frames(7);
    EXPECT_TRUE(s.isPlaying());
    frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ALoopingSourceWraps) {
    AudioSource& s = source(1.0f);
    s.loop = true;
    s.play();
    // Four steps of 0.3125 add up to 1.25, and the wrap carries the excess over, leaving 0.25
    // rather than restarting at 0. Both numbers are exact in binary.
    frames(4, 0.3125);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.25f);
    EXPECT_EQ(heard.eventsFor(s), Events{Started}) << "the output loops on its own";
}

TEST_F(AudioSourceTest, PauseKeepsTheTime) {
    AudioSource& s = source(1.0f);
    s.pause();
    s.unPause();
    EXPECT_TRUE(heard.eventsFor(s).empty()) << "a stopped source neither pauses nor resumes";
    s.play();
    frames(2);
    s.pause();
    // The second pause must change nothing; the event list further down holds a single Paused.
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    // Four more frames would run past the clip's end if the clock still moved, so an unchanged 0.5
    // shows that it is held.
    frames(4);
    EXPECT_EQ(s.time(), 0.5f);
    EXPECT_FALSE(heard.audible(s));
    s.unPause();
    EXPECT_TRUE(heard.audible(s));
    frames(1);
    EXPECT_EQ(s.time(), 0.75f);
    EXPECT_EQ(heard.eventsFor(s), (Events{Started, Paused, Resumed}));

    // Stopping a paused source resets it.
    s.pause();
    // A paused source is not playing, yet stop() still reports Stopped, so the output can let go
    // of the held sound.
    s.stop();
    EXPECT_FALSE(s.isPaused());
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_EQ(heard.eventsFor(s).back(), Stopped);
}

TEST_F(AudioSourceTest, MuteAndVolumeLeavePlaybackRunning) {
    AudioSource& s = source(1.0f);
    s.play();
    s.mute = true;
    // Setting the same value again is not reported: the list below has one Muted for the two
    // assignments.
    s.mute = true;
    frames(2);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.5f);
    EXPECT_TRUE(s.mute);
    EXPECT_TRUE(heard.state(s).muted);
    EXPECT_FALSE(heard.audible(s));
    s.mute = false;
    EXPECT_TRUE(heard.audible(s));

    struct Case {
        float set;
        float kept;
    };
    // Volume is clamped to 0..1, and the output hears the clamped value. Each kept value differs
    // from the one before it (1, 0.5, 1, 0, 0.25), so all four assignments count as changes.
    for (Case c : {Case{0.5f, 0.5f}, Case{2.0f, 1.0f}, Case{-1.0f, 0.0f}, Case{0.25f, 0.25f}}) {
        s.volume = c.set;
        EXPECT_EQ(s.volume, c.kept) << "volume set to " << c.set;
        EXPECT_EQ(heard.state(s).volume, c.kept) << "volume set to " << c.set;
    }
    // A source that was never played is inaudible even with volume and mute untouched. Its own
    // events stay out of the list for s.
    EXPECT_FALSE(heard.audible(source(1.0f, "quiet")));
    EXPECT_EQ(heard.eventsFor(s),
              (Events{Started, Muted, Unmuted, VolumeChanged, VolumeChanged, VolumeChanged, VolumeChanged}));
    s.volume = 0.25f;
    EXPECT_EQ(heard.eventsFor(s).size(), 7u) << "the same volume is no change";
    EXPECT_EQ(heard.reports().back().value, 0.25f);
}

TEST_F(AudioSourceTest, ASourceStartsWithItsMuteAndVolume) {
    AudioSource& s = source(1.0f);
    s.mute = true;
    s.volume = 0.5f;
    // Clearing the output does not lose the mute it was told of: before.muted is still true
    // afterwards. The snapshot is taken ahead of play(), so it shows that a stopped source reports
    // its settings too.
    heard.clear();
    HeardState before = heard.state(s);
    s.play();
    HeardState now = heard.state(s);
    EXPECT_TRUE(now.playing && now.muted);
    EXPECT_EQ(now.volume, 0.5f);
    EXPECT_TRUE(before.muted) << "the state was told as it changed";
}

TEST_F(AudioSourceTest, SwappingTheClipKeepsPlayingFromTheStartOfTheNewOne) {
    AudioSource& s = source(2.0f);
    Ref<AudioClip> first = s.clip;
    s.play();
    frames(2);
    // Assigning the clip already held must not rewind; two frames in, the time stays at 0.5 and no
    // Seeked is sent.
    s.clip = first;
    EXPECT_TRUE(s.isPlaying()) << "the same clip again changes nothing";
    EXPECT_EQ(s.time(), 0.5f);

    // A different clip restarts the clock, and the output learns of it as one Seeked instead of a
    // Stopped and Started pair.
    s.clip = clipOf(3.0f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_EQ(s.clip.get(), clips.back().get());
    EXPECT_EQ(heard.eventsFor(s), (Events{Started, Seeked}));

    // Paused stays paused; a stopped source just takes the clip.
    s.pause();
    s.clip = first;
    EXPECT_TRUE(s.isPaused());
    s.stop();
    // Dropping the clip while stopped sends nothing: Stopped remains the last event.
    s.clip = nullptr;
    EXPECT_FALSE(s.clip);
    EXPECT_EQ(heard.eventsFor(s), (Events{Started, Seeked, Paused, Seeked, Stopped}));

    // Without a clip a played source ends in its next update.
    s.play();
    frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ADisabledOrDeactivatedSourceFallsSilent) {
    // Five seconds is far more than the few frames stepped here, so a Stopped can only come from
    // disabling, deactivating or destroying, not from the clip's end.
    AudioSource& disabled = source(5.0f, "disabled");
    AudioSource& inactive = source(5.0f, "inactive");
    AudioSource& destroyed = source(5.0f, "destroyed");
    for (AudioSource* s : {&disabled, &inactive, &destroyed}) s->play();
    frames(2);
    disabled.setEnabled(false);
    inactive.gameObject().setActive(false);
    // Taken before the destroy, because the source must not be touched after the step. Reports
    // carry the handle and path themselves, so they can be checked once the object is gone.
    ObjectHandle gone = destroyed.handle();
    Object::destroy(&destroyed.gameObject());
    frames(1);
    for (AudioSource* s : {&disabled, &inactive}) {
        EXPECT_FALSE(s->isPlaying()) << s->objectPath();
        EXPECT_FALSE(heard.audible(*s)) << s->objectPath();
        EXPECT_EQ(heard.eventsFor(*s), (Events{Started, Stopped})) << s->objectPath();
    }
    ASSERT_FALSE(heard.reports().empty());
    EXPECT_EQ(heard.reports().back().source, gone);
    EXPECT_EQ(heard.reports().back().event, Stopped);
    EXPECT_EQ(heard.reports().back().path, "destroyed");

    // Coming back does not resume.
    disabled.setEnabled(true);
    inactive.gameObject().setActive(true);
    frames(1);
    EXPECT_FALSE(disabled.isPlaying());
    EXPECT_FALSE(inactive.isPlaying());
}

// The time is clamped to 0..length: -1 becomes 0 and 7 becomes 1.0. While stopped, the change is
// kept but not reported; while playing, Seeked carries the clamped value.
TEST_F(AudioSourceTest, SetTimeStaysInsideTheClipAndTellsAPlayingOutput) {
    AudioSource& s = source(1.0f);
    s.setTime(0.5f);
    EXPECT_EQ(s.time(), 0.5f);
    s.setTime(-1.0f);
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_TRUE(heard.eventsFor(s).empty());
    s.play();
    s.setTime(7.0f);
    EXPECT_EQ(s.time(), 1.0f);
    EXPECT_EQ(heard.eventsFor(s), (Events{Started, Seeked}));
    EXPECT_EQ(heard.reports().back().value, 1.0f);
    // The clock already stands on the clip's end, so the next update finishes playback.
    frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeNeedsAClip) {
    GameObject& holder = GameObject::create("holder");
    // Inactive while it is being set up, so waking waits for setActive(true), when the clip is in
    // place. The second source wakes on an active object before it could get one.
    holder.setActive(false);
    auto& withClip = holder.addComponent<AudioSource>();
    withClip.clip = clipOf(1.0f);
    auto& without = GameObject::create("without").addComponent<AudioSource>();
    holder.setActive(true);
    EXPECT_TRUE(withClip.isPlaying());
    EXPECT_EQ(withClip.playCount(), 1);
    EXPECT_FALSE(without.isPlaying());
}

TEST_F(AudioSourceTest, ScenesReachTheSourceByName) {
    const TypeInfo* type = TypeRegistry::instance().find<AudioSource>();
    ASSERT_NE(type, nullptr);
    for (const char* name : {"mute", "volume", "clip", "time"}) {
        const FieldInfo* field = type->findField(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->isProperty && field->writable) << name;
    }
    ASSERT_NE(type->findField("isPlaying"), nullptr);
    EXPECT_FALSE(type->findField("isPlaying")->writable);

    AudioSource& s = source(1.0f);
    // ASSERT_NE needs a function returning void and leaves only this lambda, so a missing method
    // fails the test but does not end it.
    auto call = [&](const char* name) {
        const MethodInfo* method = type->findMethod(name);
        ASSERT_NE(method, nullptr) << name;
        method->invoke(&s, {});
    };
    call("Play");
    EXPECT_TRUE(type->findField("isPlaying")->get(&s).describe() == "True");
    call("Pause");
    EXPECT_TRUE(s.isPaused());
    call("UnPause");
    EXPECT_TRUE(s.isPlaying());
    type->findField("mute")->set(&s, Value(true));
    type->findField("volume")->set(&s, Value(0.5f));
    EXPECT_TRUE(s.mute);
    EXPECT_EQ(s.volume, 0.5f);
    type->findField("clip")->set(&s, type->findField("clip")->get(&s));
    EXPECT_TRUE(s.isPlaying()) << "setting the clip it has keeps it playing";
    call("Stop");
    EXPECT_FALSE(s.isPlaying());
    // The lower-case name finds the same method as "Play". The count becomes 2 because UnPause
    // resumes a playback and does not start one.
    call("play");
    EXPECT_EQ(s.playCount(), 2);
    EXPECT_EQ(heard.eventsFor(s), (Events{Started, Paused, Resumed, Muted, VolumeChanged, Stopped, Started}));
}

// Another output takes the headless one's place for the world's sources.
TEST_F(AudioSourceTest, AnInstalledOutputReceivesTheReports) {
    struct Counting final : AudioOutput {
        // Points at a counter in the test, since the output itself is handed over to
        // setAudioOutput.
        int* calls;
        explicit Counting(int* c) : calls(c) {}
        void started(const AudioSource&) override { ++*calls; }
        void stopped(const AudioSource&) override { ++*calls; }
        void paused(const AudioSource&) override { ++*calls; }
        void resumed(const AudioSource&) override { ++*calls; }
        void seeked(const AudioSource&) override { ++*calls; }
        void muted(const AudioSource&, bool) override { ++*calls; }
        void volumeChanged(const AudioSource&, float) override { ++*calls; }
    };
    int calls = 0;
    // The returned pointer now owns the headless output. Holding it keeps the heard reference
    // valid for the checks below.
    std::unique_ptr<AudioOutput> previous = setAudioOutput(std::make_unique<Counting>(&calls));
    EXPECT_EQ(previous.get(), &heard);
    EXPECT_EQ(headlessAudioOutput(), nullptr);
    AudioSource& s = source(1.0f);
    s.play();
    s.mute = true;
    s.stop();
    // One call each for started, muted and stopped; play() does not send the unchanged volume.
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(heard.reports().empty());
}

}  // namespace
}  // namespace arbook::engine
