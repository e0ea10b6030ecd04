// The circuits: the coil and lamp light on the first frame past six seconds
// of frame time (replayed in the same float arithmetic), switching off cancels
// that and clears the particles at once, and the two-lamp circuit's reports
// are compared exactly, its hint shown once per lamp report.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/engine_host.hpp"
#include "lessons/Electricflow.hpp"
#include "lessons/LightControllerCircuit.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/render/material.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/tween/tween.hpp"
#include "support/headless_fixture.hpp"

namespace arbook::circuit_test {
namespace {

using engine::GameObject;

// The smallest controller that accepts the Bool "Switch": one state, no clip and no transitions,
// so tests observe the parameter alone. A failed parse is thrown, because this function returns a
// value and runs in a member initialiser, where a fatal gtest assertion cannot be used.
std::shared_ptr<engine::AnimatorController> switchController() {
    std::string error;
    auto controller =
        engine::AnimatorController::parse(R"({"parameters": [{"name": "Switch", "type": "Bool"}],
        "defaultState": "Idle", "states": [{"name": "Idle", "clip": null}], "transitions": []})",
                                          nullptr, error);
    if (!controller) throw std::runtime_error(error);
    return controller;
}

// Parts every circuit has: lamps sharing one material, a hint, a switch.
class CircuitParts : public test::CapturedLog, public test::Headless<runner::EngineHost> {
public:
    // Opens a batch and leaves it open. The derived constructor adds its own parts and must finish
    // with ready(), which closes it. The controller and the shared material already exist here, as
    // member initialisers run before this body.
    CircuitParts() {
        host.world().beginBatch();
        hint = &GameObject::create("Hint");
        switchObject = &GameObject::create("Switch");
        switchAnimator = &switchObject->addComponent<engine::Animator>();
        switchAnimator->runtimeAnimatorController = engine::Ref<engine::AnimatorController>(controller.get());
    }
    // Every lamp starts with the same shared material, so a circuit that lit the shared one
    // instead of a lamp's own instance would be noticed.
    engine::MeshRenderer& lamp(const char* name) {
        auto& renderer = GameObject::create(name).addComponent<engine::MeshRenderer>();
        renderer.setSharedMaterial(engine::Ref<engine::Material>(shared.get()));
        return renderer;
    }
    // Closes the batch opened in the constructor and runs one frame, so a test begins with the
    // circuit already started. References and settings such as playOnAwake have to be in place
    // before this call.
    void ready() {
        host.world().endBatch();
        frame();
    }
    // Reads the renderer's own material instance, not the shared one, and takes the emission
    // keyword as the sign that the lamp is on.
    static bool lit(engine::MeshRenderer& renderer) {
        return renderer.material().isKeywordEnabled("_EMISSION");
    }

    std::shared_ptr<engine::AnimatorController> controller = switchController();
    std::shared_ptr<engine::Material> shared = std::make_shared<engine::Material>();
    GameObject* hint = nullptr;
    GameObject* switchObject = nullptr;
    engine::Animator* switchAnimator = nullptr;
};

// Wires an Electricflow to two lamps, a particle system, the switch and two sounds. The frame time
// is a parameter because the delay before lighting is counted in frame time.
class ElectricflowCircuit : public CircuitParts {
public:
    explicit ElectricflowCircuit(double dt) {
        // Set before ready(), which already runs a frame with it.
        frameTime = dt;
        GameObject& model = GameObject::create("Circuit");
        circuit = &model.addComponent<Electricflow>();
        circuit->coil = &lamp("Coil");
        circuit->Lamp = &lamp("Lamp");
        circuit->hint = hint;
        GameObject& flow = GameObject::create("Flow");
        particles = &flow.addComponent<engine::ParticleSystem>();
        // Nothing may start by itself, here or in the two sounds below: the tests read emission
        // and play counts as the effect of SwitchLight alone.
        particles->playOnAwake = false;
        circuit->particleSystem = particles;
        circuit->switchBtn = switchAnimator;
        circuit->soundSwitch = &GameObject::create("SwitchSound").addComponent<engine::AudioSource>();
        circuit->LighBulb_audio = lampSound =
            &GameObject::create("LampSound").addComponent<engine::AudioSource>();
        circuit->soundSwitch->playOnAwake = false;
        lampSound->playOnAwake = false;
        ready();
    }
    bool anyLit() { return lit(*circuit->coil) || lit(*circuit->Lamp); }

    Electricflow* circuit = nullptr;
    engine::ParticleSystem* particles = nullptr;
    engine::AudioSource* lampSound = nullptr;
};

// The frame count after switching on at which `timer -= dt; timer < 0`
// first holds, in float as the routine does it.
int framesUntilLit(double dt) {
    // Kept in float on purpose. 1/60 has no exact binary form, so the rounding of several hundred
    // subtractions can move the result by a frame, and a count worked out as 6 / dt could disagree
    // with the circuit.
    float timer = 6.0f;
    int frames = 0;
    // Subtracts before testing, so the result is at least 1. dt must be positive: with 0 the timer
    // would stay at 6 and the loop would not end.
    do {
        timer -= static_cast<float>(dt);
        ++frames;
    } while (!(timer < 0.0f));
    return frames;
}

// For each frame rate, replays the countdown to learn the frame of lighting, then checks the
// circuit on the frame before it and on that frame itself. Each case builds a fresh circuit, so no
// timer or play count carries over.
TEST(ElectricflowTest, LightsOnTheFirstFramePastSixSeconds) {
    struct Case {
        const char* name;
        double dt;
        int expectedFrames;  // where known exactly; 0 when replayed only
    };
    // 1/64 adds up exactly: the timer reaches 0 on frame 384, which is not below it.
    const Case cases[] = {{"60 fps", 1.0 / 60, 0}, {"30 fps", 1.0 / 30, 0}, {"64 fps", 1.0 / 64, 385}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElectricflowCircuit parts(c.dt);
        const int frames = framesUntilLit(c.dt);
        if (c.expectedFrames) {
            EXPECT_EQ(frames, c.expectedFrames);
        }
        // Guards the replay itself against lighting early. At 64 fps it gives 385 / 64 = 6.015625
        // seconds. The slack of 1e-9 admits a product that comes to six seconds give or take
        // rounding, such as 360 frames at 60 fps.
        EXPECT_GE(frames * c.dt, 6.0 - 1e-9);
        parts.circuit->SwitchLight();
        EXPECT_TRUE(parts.switchAnimator->GetBool("Switch"));
        EXPECT_TRUE(parts.particles->isEmitting());
        EXPECT_FALSE(parts.hint->activeSelf());
        EXPECT_EQ(parts.circuit->soundSwitch->playCount(), 1);
        // Counting from 1 runs one frame fewer than needed: 384 at 64 fps. The single frame()
        // further down is then the 385th.
        for (int i = 1; i < frames; ++i) parts.frame();
        EXPECT_FALSE(parts.anyLit()) << "one frame before";
        EXPECT_EQ(parts.lampSound->playCount(), 0);
        parts.frame();
        EXPECT_TRUE(CircuitParts::lit(*parts.circuit->coil));
        EXPECT_TRUE(CircuitParts::lit(*parts.circuit->Lamp));
        EXPECT_EQ(parts.lampSound->playCount(), 1);
        EXPECT_FALSE(parts.shared->isKeywordEnabled("_EMISSION")) << "only the lamps' own instances glow";
    }
}

TEST(ElectricflowTest, SwitchingOffStopsEverythingAtOnce) {
    ElectricflowCircuit parts(1.0 / 60);
    parts.circuit->SwitchLight();
    // One second: long enough for particles to exist, which the next line requires, and far short
    // of the six seconds after which the lamps light.
    for (int i = 0; i < 60; ++i) parts.frame();
    ASSERT_GT(parts.particles->particleCount(), 0);

    parts.circuit->SwitchLight();
    EXPECT_FALSE(parts.particles->isEmitting());
    EXPECT_EQ(parts.particles->particleCount(), 0) << "cleared, not left to die out";
    EXPECT_FALSE(parts.switchAnimator->GetBool("Switch"));
    EXPECT_TRUE(parts.hint->activeSelf());
    // The switch sounds in both directions, once for on and once for off.
    EXPECT_EQ(parts.circuit->soundSwitch->playCount(), 2);
    // Well past the delay: the cancelled routine never lights the lamp.
    for (int i = 0; i < 600; ++i) parts.frame();
    EXPECT_FALSE(parts.anyLit());
    EXPECT_EQ(parts.lampSound->playCount(), 0);

    // Once lit, switching off makes both dark and stops the lamp sound.
    parts.circuit->SwitchLight();
    // 400 frames are about 6.7 seconds, past the full delay, which starts afresh with this
    // switch-on.
    for (int i = 0; i < 400; ++i) parts.frame();
    ASSERT_TRUE(parts.anyLit());
    ASSERT_EQ(parts.lampSound->playCount(), 1);
    parts.circuit->SwitchLight();
    EXPECT_FALSE(parts.anyLit());
    EXPECT_FALSE(parts.lampSound->isPlaying());
    EXPECT_FALSE(parts.log.contains("error:"));
}

TEST(ElectricflowTest, TheHintPulsesTowardsItsSmallScaleForEver) {
    ElectricflowCircuit parts(1.0 / 60);
    EXPECT_TRUE(engine::Tween::isTweening(*parts.hint));
    for (int i = 0; i < 30; ++i) parts.frame();  // half a second: at the far end
    // The tolerance leaves room for being a frame away from the far end of the pulse, as ready()
    // has already run one frame.
    EXPECT_NEAR(parts.hint->transform().localScale().x, 0.07f, 0.01f);
    // The first call switches on and hides the hint, the second switches off and shows it again.
    // The pulse must survive being hidden, as the check ten seconds later confirms.
    parts.circuit->SwitchLight();
    parts.circuit->SwitchLight();
    for (int i = 0; i < 600; ++i) parts.frame();
    EXPECT_TRUE(engine::Tween::isTweening(*parts.hint)) << "showing and hiding leaves the pulse alone";
}

class TwoLampCircuit : public CircuitParts {
public:
    TwoLampCircuit() {
        circuit = &GameObject::create("Circuit").addComponent<LightControllerCircuit>();
        circuit->Lamp1 = &lamp("Lamp1");
        circuit->Lamp2 = &lamp("Lamp2");
        circuit->hint = hint;
        circuit->switchMetal = switchAnimator;
        ready();
    }
    // lampsLit and lampsDark are not opposites: with just one lamp on, both are false. Tests
    // therefore assert the one they mean instead of negating the other.
    bool lampsLit() { return lit(*circuit->Lamp1) && lit(*circuit->Lamp2); }
    bool lampsDark() { return !lit(*circuit->Lamp1) && !lit(*circuit->Lamp2); }

    LightControllerCircuit* circuit = nullptr;
};

TEST(LightControllerCircuitTest, ReportsAreComparedExactly) {
    TwoLampCircuit parts;
    // Near misses in case and spacing. The lamps are dark throughout, so this loop can only catch
    // a report that wrongly switches them on; the "off" sent further down, while they are lit,
    // covers the other direction.
    for (const char* report : {"on", "ON", "On ", "off", "hinton", ""}) {
        parts.circuit->Light(report);
        EXPECT_TRUE(parts.lampsDark()) << report;
    }
    // Hidden by hand first, since a hint that was already showing could not reveal whether
    // "hintOn" had shown it.
    parts.hint->setActive(false);
    parts.circuit->Light("hintOn");
    EXPECT_FALSE(parts.hint->activeSelf()) << "no lamp report has armed the hint yet";

    parts.circuit->Light("On");
    EXPECT_TRUE(parts.lampsLit());
    parts.circuit->Light("off");
    EXPECT_TRUE(parts.lampsLit());
    parts.circuit->Light("Off");
    EXPECT_TRUE(parts.lampsDark());
    EXPECT_FALSE(parts.shared->isKeywordEnabled("_EMISSION"));
}

// A lamp report, "On" or "Off", arms the hint, and the next "hintOn" shows it and uses that up.
// Here "On" pays for the first "hintOn", the second finds nothing left, and "Off" arms it again.
// StartSwitchAnimation flips the switch parameter and hides the hint, but does not arm it.
TEST(LightControllerCircuitTest, EachLampReportLetsOneHintOnShowTheHint) {
    TwoLampCircuit parts;
    parts.circuit->StartSwitchAnimation();
    EXPECT_TRUE(parts.switchAnimator->GetBool("Switch"));
    EXPECT_FALSE(parts.hint->activeSelf());
    parts.circuit->Light("On");
    parts.circuit->Light("hintOn");
    EXPECT_TRUE(parts.hint->activeSelf());

    parts.circuit->StartSwitchAnimation();
    EXPECT_FALSE(parts.switchAnimator->GetBool("Switch"));
    EXPECT_FALSE(parts.hint->activeSelf()) << "the switch hides the hint in both directions";
    parts.circuit->Light("hintOn");
    EXPECT_FALSE(parts.hint->activeSelf()) << "the second hintOn after one lamp report does nothing";
    parts.circuit->Light("Off");
    parts.circuit->Light("hintOn");
    EXPECT_TRUE(parts.hint->activeSelf());
    // The hint has been hidden and shown twice by now, and its pulse is still running.
    EXPECT_TRUE(engine::Tween::isTweening(*parts.hint));
}

}  // namespace
}  // namespace arbook::circuit_test
