// Particle systems: emission counts frame by frame, lifetimes, the two stop
// behaviours, calls that reach child systems, one-shot systems and playOnAwake.
#include "platform/render/particle_system.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {
namespace {

// With the default rate of 10 per second and the usual step of 0.1 s, a system emits one particle
// per frame, so most counts below equal a number of frames.
struct Settings {
    float emissionRate = 10.0f;
    float startLifetime = 2.0f;
    bool looping = true;
    float duration = 5.0f;
    int maxParticles = 1000;
    bool playOnAwake = true;
};

class ParticleSystemTest : public ::testing::Test {
protected:
    // Configured before its first enable, as a scene file would make it.
    ParticleSystem& make(const std::string& name, Settings s = {}, GameObject* parent = nullptr) {
        GameObject& go = GameObject::create(name);
        // The object is inactive while the component is added and configured. Activating it last
        // means playOnAwake and the other fields already hold the test's values when the system is
        // first enabled.
        go.setActive(false);
        if (parent) go.transform().setParent(&parent->transform());
        auto& system = go.addComponent<ParticleSystem>();
        system.emissionRate = s.emissionRate;
        system.startLifetime = s.startLifetime;
        system.looping = s.looping;
        system.duration = s.duration;
        system.maxParticles = s.maxParticles;
        system.playOnAwake = s.playOnAwake;
        go.setActive(true);
        return system;
    }
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    World world;
};

// The part of a particle left over from one frame is carried into the next. At 25 per second and
// 0.1 s each frame is worth 2.5 particles, so one frame shows 2, two show 5 and four show 10. At
// 10 per second and 1/60 s the first particle appears only in the sixth frame.
TEST_F(ParticleSystemTest, EmitsWholeParticlesFromTheAccumulatedRate) {
    struct Case {
        float rate;
        double dt;
        int frames;
        int count;
        int maxParticles = 1000;
    };
    // Zero and negative rates emit nothing, and a cap of 0 allows nothing. In the last case the
    // rate times the step is far beyond what an int can hold, so the cap has to apply before the
    // amount becomes a count.
    for (Case c :
         {Case{10, 0.1, 5, 5}, Case{10, 1.0 / 60, 5, 0}, Case{10, 1.0 / 60, 6, 1}, Case{10, 1.0 / 60, 60, 10},
          Case{25, 0.1, 1, 2}, Case{25, 0.1, 2, 5}, Case{25, 0.1, 4, 10}, Case{0, 0.1, 10, 0},
          Case{-5, 0.1, 10, 0}, Case{1000, 0.1, 3, 50, 50}, Case{10, 0.1, 5, 0, 0},
          // A cap past the limit holds at the limit instead of asking for gigabytes.
          Case{3.4e38f, 0.1, 1, ParticleSystem::particleLimit, INT_MAX}}) {
        // Each case gets its own World. Objects made while it exists belong to it rather than to
        // the fixture's world, so w is stepped here and not frames().
        World w;
        Settings s;
        s.emissionRate = c.rate;
        s.maxParticles = c.maxParticles;
        ParticleSystem& system = make("fx", s);
        for (int i = 0; i < c.frames; ++i) w.step(c.dt);
        EXPECT_EQ(system.particleCount(), c.count)
            << c.rate << "/s for " << c.frames << " frames of " << c.dt << " s, max " << c.maxParticles;
    }
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheirLifetime) {
    ParticleSystem& system = make("fx", {.emissionRate = 10, .startLifetime = 1});
    // The first particle appears in frame 1 and is 0.9 s old after frame 10, so all ten are still
    // there. From frame 11 one dies and one is born per frame, which keeps the count at 10.
    frames(10);
    EXPECT_EQ(system.particleCount(), 10);
    // From now on the oldest dies in the frame its age reaches one second.
    frames(5);
    EXPECT_EQ(system.particleCount(), 10);
    // Stopping ends emission only. isPlaying() turns false at once, while isAlive() stays true
    // until the last particle has died.
    system.stop();
    EXPECT_FALSE(system.isPlaying());
    EXPECT_TRUE(system.isAlive());
    std::vector<int> counts;
    // The particles were born one frame apart, so they also die one per frame; the count after
    // each frame shows an early or a late death that a final total would hide.
    for (int i = 0; i < 10; ++i) {
        frames(1);
        counts.push_back(system.particleCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_FALSE(system.isAlive());
}

TEST_F(ParticleSystemTest, StopBehaviours) {
    ParticleSystem& dying = make("dying");
    ParticleSystem& cleared = make("cleared");
    frames(5);
    dying.stop(true, ParticleSystemStopBehavior::StopEmitting);
    cleared.stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(dying.particleCount(), 5);
    EXPECT_TRUE(dying.isAlive());
    EXPECT_EQ(cleared.particleCount(), 0);
    EXPECT_FALSE(cleared.isAlive());
    // Ten frames are one second in all, well below the default lifetime of 2 s, so no particle
    // dies here and any change in the count could only come from emission.
    frames(5);
    EXPECT_EQ(dying.particleCount(), 5) << "no new particles once stopped";
    EXPECT_EQ(cleared.particleCount(), 0);
}

TEST_F(ParticleSystemTest, ClearKeepsEmitting) {
    ParticleSystem& system = make("fx");
    frames(5);
    system.clear();
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_TRUE(system.isEmitting());
    // Three frames give three particles, as for a fresh system: clearing removes the particles
    // without stopping the emission.
    frames(3);
    EXPECT_EQ(system.particleCount(), 3);
}

TEST_F(ParticleSystemTest, PlayRestartsAStoppedSystemAndLeavesAPlayingOneAlone) {
    ParticleSystem& system = make("fx");
    frames(3);
    system.play();
    EXPECT_FLOAT_EQ(system.time(), 0.3f) << "already playing: nothing restarts";
    // The three particles emitted so far outlive the pause, since the oldest is 0.7 s old at the
    // end of the test. The final 5 is therefore these three plus two from the new run.
    system.stop();
    frames(2);
    EXPECT_FLOAT_EQ(system.time(), 0.3f) << "the clock holds while stopped";
    system.play();
    EXPECT_EQ(system.time(), 0.0f);
    frames(2);
    EXPECT_EQ(system.particleCount(), 5) << "the old particles live on beside the new";
}

TEST_F(ParticleSystemTest, AStartingFrameEmitsNothingWhereverPlayFalls) {
    // One starter updates before the system, one after: both systems emit
    // from the frame after the call.
    struct Starter : Behaviour {
        ParticleSystem* target = nullptr;
        std::int64_t frame = 0;
        void update() override {
            if (Time::frameCount() == frame) target->play(false);
        }
    };
    // Creation order sets the update order, so the order of these four statements is what puts one
    // starter before its system and the other after.
    auto& early = GameObject::create("early").addComponent<Starter>();
    ParticleSystem& first = make("first", {.playOnAwake = false});
    ParticleSystem& second = make("second", {.playOnAwake = false});
    auto& late = GameObject::create("late").addComponent<Starter>();
    early.target = &first;
    late.target = &second;
    // The starting call falls in the third step. Both systems must still be empty after it and
    // hold one particle each after the fourth, whichever side of the system's own update the call
    // came from.
    early.frame = late.frame = 2;
    frames(3);
    EXPECT_EQ(first.particleCount(), 0);
    EXPECT_EQ(second.particleCount(), 0);
    EXPECT_TRUE(first.isPlaying());
    EXPECT_TRUE(second.isPlaying());
    frames(1);
    EXPECT_EQ(first.particleCount(), 1);
    EXPECT_EQ(second.particleCount(), 1);
}

TEST_F(ParticleSystemTest, WithChildrenReachesActiveDescendants) {
    Settings quiet{.playOnAwake = false};
    ParticleSystem& root = make("root", quiet);
    ParticleSystem& child = make("child", quiet, &root.gameObject());
    ParticleSystem& grandchild = make("grandchild", quiet, &child.gameObject());
    ParticleSystem& hidden = make("hidden", quiet, &root.gameObject());
    ParticleSystem& underHidden = make("underHidden", quiet, &hidden.gameObject());
    // Only this object is switched off. underHidden keeps its own active flag but is inactive
    // through its parent, so a call from root must pass over both.
    hidden.gameObject().setActive(false);

    root.play(false);
    EXPECT_TRUE(root.isPlaying());
    EXPECT_FALSE(child.isPlaying());

    // The root is already playing, so this call changes nothing for the root itself, yet it must
    // still be handed on to the children.
    root.play();
    EXPECT_TRUE(child.isPlaying());
    EXPECT_TRUE(grandchild.isPlaying());
    EXPECT_FALSE(hidden.isPlaying());
    EXPECT_FALSE(underHidden.isPlaying());

    frames(2);
    // Passing false limits the call to this one system, so the grandchild keeps the two particles
    // from the two frames.
    child.clear(false);
    EXPECT_EQ(child.particleCount(), 0);
    EXPECT_EQ(grandchild.particleCount(), 2);
    root.clear();
    EXPECT_EQ(root.particleCount() + grandchild.particleCount(), 0);

    // One more frame gives every playing system a particle again, so the clearing stops below have
    // something to remove.
    frames(1);
    root.stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(root.isAlive());
    EXPECT_TRUE(child.isPlaying());
    // The root has already stopped, and the call must still reach its descendants.
    root.stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child.isAlive());
    EXPECT_FALSE(grandchild.isAlive());

    // Activity counts below the system called: an inactive root still reaches
    // its active children.
    root.gameObject().setActive(false);
    root.play();
    EXPECT_TRUE(child.isPlaying());
    EXPECT_FALSE(hidden.isPlaying());
}

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsEmittingAfterItsDuration) {
    struct Case {
        float duration;
        double dt;
        int framesToStop;
        int count;
    };
    // Emission is cut at the duration, not at the frame's end. With steps of 0.3 s the fourth
    // frame reaches 1.2 s, but only 0.1 s of it counts, giving 10 particles and not 12. A duration
    // of 0 ends in the first frame with nothing emitted.
    for (Case c : {Case{1, 0.1, 10, 10}, Case{1, 0.3, 4, 10}, Case{0.5, 0.25, 2, 5}, Case{0, 0.1, 1, 0}}) {
        World w;
        ParticleSystem& system = make("fx", {.emissionRate = 10, .looping = false, .duration = c.duration});
        int frame = 0;
        // The limit of 100 frames turns a system that never stops into a failed check instead of
        // an endless loop.
        while (system.isEmitting() && frame < 100) {
            w.step(c.dt);
            ++frame;
        }
        EXPECT_EQ(frame, c.framesToStop) << "duration " << c.duration << " at dt " << c.dt;
        EXPECT_EQ(system.particleCount(), c.count) << "duration " << c.duration << " at dt " << c.dt;
        // The clock rests exactly on the duration, even when the last step went past it.
        EXPECT_FLOAT_EQ(system.time(), c.duration);
        EXPECT_TRUE(system.isAlive() || c.count == 0);
    }
    // This system is made after the worlds of the loop are gone, so it belongs to the fixture's
    // world and frames() moves it. Its last particle is born in frame 10 and, living 0.5 s, is
    // gone by frame 15.
    ParticleSystem& system =
        make("once", {.emissionRate = 10, .startLifetime = 0.5f, .looping = false, .duration = 1});
    frames(10);
    EXPECT_FALSE(system.isPlaying());
    frames(5);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_FALSE(system.isAlive());
}

TEST_F(ParticleSystemTest, ALoopingSystemWrapsItsClock) {
    ParticleSystem& system = make("fx", {.duration = 1});
    // Four steps of 0.3 s make 1.2 s, so the clock wraps to 0.2. Emission runs on across the wrap:
    // 1.2 s at 10 per second gives 12 particles.
    frames(4, 0.3);
    EXPECT_NEAR(system.time(), 0.2f, 1e-5f);
    EXPECT_TRUE(system.isEmitting());
    EXPECT_EQ(system.particleCount(), 12);
}

TEST_F(ParticleSystemTest, PlayOnAwake) {
    ParticleSystem& eager = make("eager");
    ParticleSystem& quiet = make("quiet", {.playOnAwake = false});
    EXPECT_TRUE(eager.isPlaying());
    EXPECT_FALSE(quiet.isPlaying());
    frames(3);
    EXPECT_EQ(eager.particleCount(), 3);
    EXPECT_EQ(quiet.particleCount(), 0);

    // An inactive object holds its particles; re-activation replays a
    // stopped system.
    eager.stop();
    // The system is stopped before the object is switched off, so when it plays again further
    // down, that must come from the activation and not from a run that simply went on.
    eager.gameObject().setActive(false);
    frames(3);
    EXPECT_EQ(eager.particleCount(), 3);
    eager.gameObject().setActive(true);
    EXPECT_TRUE(eager.isPlaying());
    quiet.gameObject().setActive(false);
    quiet.gameObject().setActive(true);
    EXPECT_FALSE(quiet.isPlaying());
}

TEST_F(ParticleSystemTest, ScenesReachTheOperationsByName) {
    const TypeInfo* type = TypeRegistry::instance().find<ParticleSystem>();
    ASSERT_NE(type, nullptr);
    ParticleSystem& system = make("fx", {.playOnAwake = false});
    // A missing method makes ASSERT_NE leave only this lambda: the invoke is skipped and the test
    // itself goes on.
    auto call = [&](const char* name) {
        const MethodInfo* method = type->findMethod(name);
        ASSERT_NE(method, nullptr) << name;
        EXPECT_EQ(method->arity, 0) << name;
        method->invoke(&system, {});
    };
    call("Play");
    EXPECT_TRUE(system.isPlaying());
    frames(2);
    call("Clear");
    EXPECT_EQ(system.particleCount(), 0);
    frames(2);
    // Two frames have passed since the clear, so two particles exist; invoked with no arguments,
    // Stop must leave them alive.
    call("Stop");
    EXPECT_FALSE(system.isPlaying());
    EXPECT_EQ(system.particleCount(), 2) << "Stop by name lets the particles die out";
    for (const char* field :
         {"playOnAwake", "looping", "duration", "emissionRate", "startLifetime", "maxParticles"})
        EXPECT_NE(type->findField(field), nullptr) << field;
    EXPECT_EQ(type->findField("emissionRate")->get(&system).describe(), "10");
    EXPECT_EQ(type->defaultText("maxParticles"), "1000");
}

}  // namespace
}  // namespace arbook::engine
