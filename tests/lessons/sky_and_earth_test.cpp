// Moon phases, the turning earth, its day-and-night and moon shaders, and the
// volcano: rotations and shader properties at the lessons' angles and values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/engine_host.hpp"
#include "lessons/EarthRotator.hpp"
#include "lessons/MoonPhases.hpp"
#include "lessons/MoonSystem.hpp"
#include "lessons/SVolcane.hpp"
#include "lessons/nightCycle.hpp"
#include "lessons/nightCycle_va.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/text_form.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/material.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/slider.hpp"
#include "support/headless_fixture.hpp"

namespace arbook::sky_earth_test {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

// Compares each component by itself, so a failure names the axis that is off.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Quaternion about(float degrees, Vector3 axis) { return Quaternion::angleAxis(degrees, axis); }
const Vector3 xAxis{1, 0, 0};
const Vector3 yAxis{0, 1, 0};
const Vector3 zAxis{0, 0, 1};

// 64 frames a second, so whole seconds add up exactly.
class SkyFixture : public ::testing::Test,
                   public test::CapturedLog,
                   public test::Headless<runner::EngineHost> {
protected:
    // 1/64 has an exact binary form, so 64 frames add up to one second without rounding.
    SkyFixture() { frameTime = 1.0 / 64; }
    // Leaves the batch open for the objects that derived fixtures and tests add; ready() closes it
    // and runs one frame.
    void SetUp() override { host.world().beginBatch(); }
    void ready() {
        host.world().endBatch();
        frame();
    }
};

class MoonPhasesTest : public SkyFixture {
protected:
    void SetUp() override {
        SkyFixture::SetUp();
        slider = &GameObject::create("Slider").addComponent<engine::Slider>();
        // Raised because the cases go up to 30.
        slider->setMaxValue(30.0f);
        moonObject = &GameObject::create("Moon");
        // A turn about y that none of the slider's values produces, so an untouched rotation can
        // be told from a computed one.
        moonObject->transform().setRotation(about(33.0f, yAxis));
        moon = &moonObject->addComponent<MoonPhases>();
        moon->slider = Ref<engine::Slider>(slider);
        ready();
    }
    // Works on the angle between the two rotations and not on their components, because a turn of
    // 360 degrees may end in the negated quaternion, which is the same rotation.
    float angleTo(const Quaternion& expected) const {
        return Quaternion::angle(moonObject->transform().rotation(), expected);
    }
    engine::Slider* slider = nullptr;
    GameObject* moonObject = nullptr;
    MoonPhases* moon = nullptr;
};

// Two frames have passed by now, one of them in ready(), and the slider's initial value has not
// been applied.
TEST_F(MoonPhasesTest, KeepsTheSceneRotationUntilTheSliderMoves) {
    frame();
    EXPECT_LT(angleTo(about(33.0f, yAxis)), 1e-3f);
}

// The expected rotation is 90 degrees about x times value * 12 degrees about z. 2.5 gives 30
// degrees, and 30 gives a full 360, which is the same as 0.
TEST_F(MoonPhasesTest, TwelveDegreesAboutZPerUnitUnderTheTilt) {
    struct Case {
        float value;
        float zTurn;
    };
    const Case cases[] = {{0.0f, 0.0f}, {15.0f, 180.0f}, {30.0f, 0.0f}, {2.5f, 30.0f}, {7.5f, 90.0f}};
    slider->setValue(1.0f);  // so that 0 is a change
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // No frame is run after this, so the change of value itself must reach the moon.
        slider->setValue(c.value);
        EXPECT_LT(angleTo(about(90.0f, xAxis) * about(c.zTurn, zAxis)), 1e-2f);
    }
}

TEST_F(MoonPhasesTest, TheZTurnComesFirstThenTheTilt) {
    // Called directly, without the slider: 7.5 * 12 = 90 degrees. In the other order the tilt
    // would leave the right axis alone and the z turn would end at up, (0, 1, 0).
    moon->UpdateLightMoon(7.5f);
    // z turns right to up; the tilt about x then turns up to forward.
    expectNear(moonObject->transform().right(), {0, 0, 1});
}

class EarthRotatorTest : public SkyFixture {
protected:
    // Must be called while the batch is open, so that the start rotation and the speed are in
    // place before the first update.
    EarthRotator& earthWith(float speed, Quaternion start = Quaternion::identity()) {
        GameObject& earth = GameObject::create("Earth");
        earth.transform().setRotation(start);
        auto& rotator = earth.addComponent<EarthRotator>();
        rotator.speed = speed;
        return rotator;
    }
};

TEST_F(EarthRotatorTest, TurnsAgainstItsSpeedAboutItsOwnUpAxis) {
    struct Case {
        float speed;
        Vector3 forwardAfterOneSecond;
    };
    // -speed degrees a second: forward (+z) turns towards left at +90.
    const Case cases[] = {{90.0f, {-1, 0, 0}}, {-90.0f, {1, 0, 0}}, {0.0f, {0, 0, 1}}, {180.0f, {0, 0, -1}}};
    std::vector<EarthRotator*> earths;
    // All the earths share one world and turn during the same second, so a single run covers every
    // speed.
    for (const Case& c : cases) earths.push_back(&earthWith(c.speed));
    // The batch is closed without ready(), whose extra frame would add 90 / 64, about 1.4 degrees,
    // at speed 90. That would already exceed the tolerance of 1e-3.
    host.world().endBatch();
    seconds(1);
    for (std::size_t i = 0; i < earths.size(); ++i) {
        SCOPED_TRACE(cases[i].speed);
        expectNear(earths[i]->transform().forward(), cases[i].forwardAfterOneSecond, 1e-3f);
    }
}

TEST_F(EarthRotatorTest, ATiltedEarthTurnsAboutItsTiltedAxis) {
    EarthRotator& rotator = earthWith(90.0f, about(90.0f, zAxis));
    // Taken before the turning starts. The tilt puts the up axis at (-1, 0, 0), and a turn about
    // the object's own axis must leave it there.
    const Vector3 axis = rotator.transform().up();
    host.world().endBatch();
    seconds(1);
    expectNear(rotator.transform().up(), axis, 1e-3f);
    // A quarter turn about the tilted axis takes forward down to (0, -1, 0). About the world's up
    // axis it would have ended at (-1, 0, 0).
    expectNear(rotator.transform().forward(), {0, -1, 0}, 1e-3f);
}

// The earth, and a shaded object whose renderer shares its material with a
// neighbour that must not change.
class ShaderDriverTest : public SkyFixture {
protected:
    // Sets up no driver: each test adds its own to the shaded object while the batch is still
    // open.
    void SetUp() override {
        SkyFixture::SetUp();
        earth = &GameObject::create("Earth");
        shaded = &GameObject::create("Shaded");
        renderer = &shaded->addComponent<engine::MeshRenderer>();
        renderer->setSharedMaterial(shared);
        neighbour = &GameObject::create("Neighbour").addComponent<engine::MeshRenderer>();
        neighbour->setSharedMaterial(shared);
    }
    void earthAt(Vector3 euler) { earth->transform().setLocalEulerAngles(euler); }

    std::shared_ptr<engine::Material> shared = std::make_shared<engine::Material>();
    GameObject* earth = nullptr;
    GameObject* shaded = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    engine::MeshRenderer* neighbour = nullptr;
};

TEST_F(ShaderDriverTest, NightCycleFollowsTheEarthsYAngleDownFromZero) {
    auto& cycle = shaded->addComponent<nightCycle>();
    cycle.earth = Ref<GameObject>(earth);
    ready();
    struct Case {
        float y;
        float expected;
    };
    for (const Case c :
         {Case{90.0f, -0.25f}, Case{180.0f, -0.5f}, Case{270.0f, -0.75f}, Case{45.0f, -0.125f}}) {
        SCOPED_TRACE(c.y);
        earthAt({0, c.y, 0});
        // Drops the lines of earlier frames, so the comparison below sees just the line from this
        // one.
        log.clear();
        frame();
        const float written = renderer->material().getFloat("Vector1_4385052A");
        EXPECT_NEAR(written, c.expected, 1e-5f);
        // The text is built from the value read back from the material, so the log has to match
        // what was written and not merely the rounded expectation.
        EXPECT_EQ(log.texts(), std::vector<std::string>{engine::textForm(written)});
    }
    // The driver writes to the renderer's own copy; the shared material never gets the property.
    EXPECT_FALSE(neighbour->hasMaterialInstance());
    EXPECT_FALSE(shared->hasProperty("Vector1_4385052A"));
}

// Here the value is z / 360, rising over the turn: 90 degrees gives 0.25 and 270 gives 0.75. The
// last case adds a y angle of 40 to show that it changes nothing.
TEST_F(ShaderDriverTest, NightCycleVaFollowsTheEarthsZAngleUpFromZero) {
    auto& cycle = shaded->addComponent<nightCycle_va>();
    cycle.earth = Ref<GameObject>(earth);
    ready();
    struct Case {
        Vector3 euler;
        float expected;
    };
    // The y angle plays no part here.
    for (const Case c : {Case{{0, 0, 90}, 0.25f}, Case{{0, 0, 180}, 0.5f}, Case{{0, 40, 270}, 0.75f}}) {
        earthAt(c.euler);
        frame();
        EXPECT_NEAR(renderer->material().getFloat("Vector1_4385052A"), c.expected, 1e-5f);
    }
    EXPECT_FALSE(shared->hasProperty("Vector1_4385052A"));
}

TEST_F(ShaderDriverTest, TheLogLineIsTheValueInItsShortestForm) {
    auto& cycle = shaded->addComponent<nightCycle>();
    cycle.earth = Ref<GameObject>(earth);
    ready();
    earth->transform().setLocalRotation(Quaternion::identity());
    log.clear();
    // Two frames with the earth at rest: the line comes every frame, not only when the value
    // changes.
    frame();
    frame();
    // One line per frame; 0 * 0.5 / -180 is negative zero.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{engine::textForm(-0.0f), engine::textForm(-0.0f)}));
    EXPECT_EQ(engine::textForm(-0.25f), "-0.25");
}

// The phase is z / 360 and the swap starts at 0.99, which is 356.4 degrees. So 357 gives 0.9917 in
// x with -1 in z, while 356 gives -1 in x with 0.9889 in z.
TEST_F(ShaderDriverTest, MoonSystemSwapsItsVectorOverTheLastStretchOfATurn) {
    auto& moon = shaded->addComponent<MoonSystem>();
    moon.earth = Ref<GameObject>(earth);
    ready();
    struct Case {
        float z;
        engine::Vector4 expected;
    };
    const Case cases[] = {
        {357.0f, {0.9917f, 0, -1, 0}},
        {356.0f, {-1, 0, 0.9889f, 0}},
        {90.0f, {-1, 0, 0.25f, 0}},
        {359.0f, {0.9972f, 0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        earthAt({0, 0, c.z});
        log.clear();
        frame();
        const engine::Vector4 written = renderer->material().getVector("Vector3_BB28AB1D");
        EXPECT_NEAR(written.x, c.expected.x, 1e-4f);
        // The y and w components are constants in both forms, so they are compared exactly.
        EXPECT_EQ(written.y, 0.0f);
        EXPECT_NEAR(written.z, c.expected.z, 1e-4f);
        EXPECT_EQ(written.w, 0.0f);
        EXPECT_EQ(log.texts().size(), 1u);
    }
    EXPECT_FALSE(shared->hasProperty("Vector3_BB28AB1D"));
}

TEST(MoonSystemPhaseTest, TheLowerBoundIsComparedInDoublePrecision) {
    // 0.99f lies just above 0.99 as a double, so it already counts.
    EXPECT_EQ(MoonSystem::phaseVector(0.99f), engine::Vector4(0.99f, 0, -1, 0));
    // The largest float under 0.99f. It is also under the double 0.99, so it falls on the other
    // side of the bound.
    const float below = std::nextafter(0.99f, 0.0f);
    EXPECT_EQ(MoonSystem::phaseVector(below), engine::Vector4(-1, 0, below, 0));
    // The upper bound is exclusive: a phase of exactly 1 gets the same form as the rest of the
    // turn.
    EXPECT_EQ(MoonSystem::phaseVector(1.0f), engine::Vector4(-1, 0, 1.0f, 0));
    EXPECT_EQ(MoonSystem::phaseVector(0.0f), engine::Vector4(-1, 0, 0.0f, 0));
}

TEST_F(SkyFixture, PerFrameLinesAreMarkedForAQuietTranscript) {
    GameObject& earth = GameObject::create("Earth");
    auto& moon = GameObject::create("Moon").addComponent<MoonSystem>();
    // Added after the moon component, but still inside the batch, so the renderer exists by the
    // time the moon awakes.
    moon.gameObject().addComponent<engine::MeshRenderer>();
    moon.earth = Ref<GameObject>(&earth);
    ready();
    // The frame run by ready() has logged too; only the next frame's line is to be counted.
    log.clear();
    frame();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].perFrame);
}

class SVolcaneTest : public SkyFixture {
protected:
    void SetUp() override {
        SkyFixture::SetUp();
        slider = &GameObject::create("Slider").addComponent<engine::Slider>();
        smoke = &GameObject::create("Smoke").addComponent<engine::ParticleSystem>();
        volcano = &GameObject::create("Volcano").addComponent<SVolcane>();
        // The volcano and the mountain's renderer get the same material, which lets the test see
        // whether the volcano changes it in place or makes a copy.
        volcano->VolcanoM = Ref<engine::Material>(lava.get());
        volcano->mainSlider = Ref<engine::Slider>(slider);
        volcano->smoke = Ref<engine::ParticleSystem>(smoke);
        shownWith = &GameObject::create("Mountain").addComponent<engine::MeshRenderer>();
        shownWith->setSharedMaterial(lava);
    }
    // Owned by the fixture, because the volcano's reference is built from a plain pointer.
    std::shared_ptr<engine::Material> lava = std::make_shared<engine::Material>();
    engine::Slider* slider = nullptr;
    engine::ParticleSystem* smoke = nullptr;
    SVolcane* volcano = nullptr;
    engine::MeshRenderer* shownWith = nullptr;
};

TEST_F(SVolcaneTest, TheSliderDrivesTheSharedLavaAndTheSmokeThreshold) {
    // Set before the first frame, which already reads it. 0.9 is above the smoke threshold, so the
    // smoke must be off afterwards.
    slider->setValue(0.9f);
    ready();
    // The first frame already replaced the start value 3.5.
    EXPECT_FLOAT_EQ(lava->getFloat("Lava"), 0.9f);
    EXPECT_FALSE(smoke->isPlaying());
    struct Case {
        float value;
        bool smoking;
    };
    // The smoke runs up to and including 0.567f. The next float above it already stops the smoke,
    // and the order of the cases switches it on and off repeatedly.
    const Case cases[] = {
        {0.567f, true}, {0.568f, false}, {0.0f, true}, {std::nextafter(0.567f, 1.0f), false}, {1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        slider->setValue(c.value);
        frame();
        // Compared exactly, since the slider's value goes into the property without any scaling.
        EXPECT_EQ(lava->getFloat("Lava"), c.value);
        EXPECT_EQ(smoke->isPlaying(), c.smoking);
    }
    // The shared material itself, seen by everything drawn with it.
    EXPECT_FALSE(shownWith->hasMaterialInstance());
    EXPECT_EQ(shownWith->sharedMaterial(), lava.get());
}

TEST_F(SVolcaneTest, StartStopsASmokeThatPlaysOnAwake) {
    // Keeps the slider above the threshold, so the update in the first frame has no reason to
    // start the smoke.
    slider->setValue(0.9f);
    // Set while the batch is open, so that the smoke really would begin to play when it awakes.
    smoke->playOnAwake = true;
    ready();
    EXPECT_FALSE(smoke->isPlaying());
    // Not just halted: no particle from the start on awake may be left either.
    EXPECT_EQ(smoke->particleCount(), 0);
}

}  // namespace
}  // namespace arbook::sky_earth_test
