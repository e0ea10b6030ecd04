// Dissolve, scrolling texture and flip-book driven by the running time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/engine_host.hpp"
#include "lessons/DissolveObject.hpp"
#include "lessons/RotateTextureOffset.hpp"
#include "lessons/animatedTexture.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/texture.hpp"

namespace arbook::material_effects_test {
namespace {

using engine::GameObject;
using engine::Ref;

// An object whose renderer shares its material with a neighbour; steps of
// 1/64 s add up exactly, so the running time lands on whole seconds.
class EffectFixture : public ::testing::Test {
protected:
    // The batch opened here stays open after set-up, so derived fixtures and tests can still add
    // components and set fields before anything awakes. It is closed by ready(), or by hand in a
    // test that wants the awake without a frame.
    void SetUp() override {
        host.world().beginBatch();
        object = &GameObject::create("Effect");
        object->transform().setPosition({0, 1.5f, 0});
        renderer = &object->addComponent<engine::MeshRenderer>();
        // Both renderers point at the same material, so an effect that wrote to the shared one
        // would also change the neighbour.
        renderer->setSharedMaterial(shared);
        neighbour = &GameObject::create("Neighbour").addComponent<engine::MeshRenderer>();
        neighbour->setSharedMaterial(shared);
    }
    // The first frame runs at running time 0 (time held still), the next ones
    // at 1/64 s each.
    void ready() {
        // Closing the batch has to come first, since it awakes the components. The scale of 0 then
        // lets their first update see running time 0, and putting it back to 1 makes the later
        // steps count.
        host.world().endBatch();
        engine::Time::setTimeScale(0.0f);
        host.step(1.0 / 64);
        engine::Time::setTimeScale(1.0f);
    }
    // Time only moves forward here, so s must be a multiple of 1/64 that has not yet passed;
    // otherwise the exact comparison fails. A failed ASSERT leaves this helper only, and the
    // calling test goes on.
    void untilSeconds(double s) {
        while (engine::Time::timeAsDouble() < s) host.step(1.0 / 64);
        ASSERT_EQ(engine::Time::timeAsDouble(), s);
    }
    engine::Material& own() { return renderer->material(); }

    // Declared before the host, so it is built first and destroyed last and can capture what the
    // host logs in between.
    engine::LogCapture log;
    runner::EngineHost host;
    std::shared_ptr<engine::Material> shared = std::make_shared<engine::Material>();
    GameObject* object = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    engine::MeshRenderer* neighbour = nullptr;
};

class DissolveObjectTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        // The component is added and its height set while the batch is open, so it awakes with
        // objectHeight already at 2.
        dissolve = &object->addComponent<DissolveObject>();
        // A private field, set as a scene would.
        engine::TypeRegistry::instance()
            .find<DissolveObject>()
            ->findField("objectHeight")
            ->set(dissolve, engine::Value(2.0f));
    }
    DissolveObject* dissolve = nullptr;
};

// The expected heights fit y + sin(t * pi / 4) * objectHeight / 2. At 2 s that is 1.5 + 1 * 1 =
// 2.5, at 6 s it is 1.5 - 1 = 0.5, and at 8 s the swing starts over.
TEST_F(DissolveObjectTest, TheCutOffSwingsHalfTheHeightAboutTheOriginEveryEightSeconds) {
    ready();
    struct Case {
        double seconds;
        float height;
    };
    // y = 1.5, objectHeight = 2.
    const Case cases[] = {{0, 1.5f}, {2, 2.5f}, {4, 1.5f}, {6, 0.5f}, {8, 1.5f}, {10, 2.5f}};
    // The cases must stay in rising order of time, because untilSeconds() cannot go back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        untilSeconds(c.seconds);
        EXPECT_NEAR(own().getFloat("_CutoffHeight"), c.height, 1e-5f);
        EXPECT_FLOAT_EQ(own().getFloat("_NoiseStrength"), 0.25f);
    }
    // The property is written to the renderer's own copy: the neighbour never needed one, and the
    // shared material does not even have the property.
    EXPECT_FALSE(neighbour->hasMaterialInstance());
    EXPECT_FALSE(shared->hasProperty("_CutoffHeight"));
}

TEST_F(DissolveObjectTest, TheCutOffFollowsTheObject) {
    ready();
    untilSeconds(2);
    // Moved in mid-run to show that the position is read again later and not kept from the start.
    // At 6 s the sine is -1, so the cut-off is -3 - 1 = -4.
    object->transform().setPosition({0, -3, 0});
    untilSeconds(6);
    EXPECT_NEAR(own().getFloat("_CutoffHeight"), -4.0f, 1e-5f);
}

// The batch is closed by hand instead of through ready(), so no frame runs and the copy can only
// come from the awake.
TEST_F(DissolveObjectTest, ItsMaterialIsTheRenderersOwnCopyFromTheStart) {
    EXPECT_FALSE(renderer->hasMaterialInstance());
    host.world().endBatch();  // awake
    EXPECT_TRUE(renderer->hasMaterialInstance());
    EXPECT_FALSE(neighbour->hasMaterialInstance());
}

class RotateTextureOffsetTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        scroll = &object->addComponent<RotateTextureOffset>();
    }
    RotateTextureOffset* scroll = nullptr;
};

// The speed is left at its default, which the expected values put at 0.1 per second: 0.2 after 2 s
// and 3.0 after 30 s. The offset is not wrapped into 0 to 1.
TEST_F(RotateTextureOffsetTest, SlidesAlongUAtItsSpeed) {
    ready();
    EXPECT_EQ(own().getTextureOffset("_BaseMap"), engine::Vector2(0, 0));
    untilSeconds(2);
    EXPECT_NEAR(own().getTextureOffset("_BaseMap").x, 0.2f, 1e-6f);
    EXPECT_EQ(own().getTextureOffset("_BaseMap").y, 0.0f);
    untilSeconds(30);
    EXPECT_NEAR(own().getTextureOffset("_BaseMap").x, 3.0f, 1e-5f);
    EXPECT_FALSE(neighbour->hasMaterialInstance());
}

TEST_F(RotateTextureOffsetTest, ASpeedOfZeroLeavesTheOffsetAtZero) {
    // Set before ready(), so that even the first frame uses it.
    scroll->scrollSpeed = 0.0f;
    ready();
    untilSeconds(3);
    EXPECT_EQ(own().getTextureOffset("_BaseMap"), engine::Vector2(0, 0));
}

// The frame is the whole seconds times the rate, modulo the frame count. With 8 frames at 10 per
// second, second 1 gives 10 % 8 = 2 and second 3 gives 30 % 8 = 6. A negative rate counts
// backwards and still yields a valid index: with 3 frames at -1, second 1 gives 2.
TEST(AnimatedTextureIndexTest, TheTimeIsTruncatedBeforeTheRateMultipliesIt) {
    struct Case {
        int frameCount;
        int framesPerSecond;
        std::vector<int> bySecond;  // the frame shown during seconds 0, 1, 2, ...
    };
    const Case cases[] = {
        {1, 10, {0, 0, 0, 0}}, {2, 10, {0, 0, 0}},          {3, 10, {0, 1, 2, 0, 1}},
        {5, 10, {0, 0, 0}},    {8, 10, {0, 2, 4, 6, 0, 2}}, {8, 1, {0, 1, 2, 3, 4, 5, 6, 7, 0}},
        {3, -1, {0, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameCount << " frames at " << c.framesPerSecond);
        for (std::size_t s = 0; s < c.bySecond.size(); ++s) {
            const auto second = static_cast<float>(s);
            EXPECT_EQ(animatedTexture::frameIndex(second, c.framesPerSecond, c.frameCount), c.bySecond[s]);
            // Late in the same second the frame must not have moved. Multiplying first would turn
            // 1.99 s at 10 per second into 19, and so frame 3 of 8 instead of 2.
            EXPECT_EQ(animatedTexture::frameIndex(second + 0.99f, c.framesPerSecond, c.frameCount),
                      c.bySecond[s]);
        }
    }
}

class AnimatedTextureTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        flipBook = &object->addComponent<animatedTexture>();
        // The fixture owns the textures, and the frames are built from their plain pointers. One
        // pixel is enough because the textures are told apart by address.
        for (int i = 0; i < 8; ++i) textures.push_back(std::make_shared<engine::Texture2D>(1, 1));
    }
    // Takes the first textures in order, so a frame's index equals its texture's index. The count
    // must not exceed the eight that exist.
    void useFrames(int count) {
        for (int i = 0; i < count; ++i)
            flipBook->frames.emplace_back(textures[static_cast<std::size_t>(i)].get());
    }
    // Finds the shown frame by comparing addresses; -1 means the material shows none of these
    // textures.
    int shown() {
        for (std::size_t i = 0; i < textures.size(); ++i)
            if (own().mainTexture().get() == textures[i].get()) return static_cast<int>(i);
        return -1;
    }
    std::vector<std::shared_ptr<engine::Texture2D>> textures;
    animatedTexture* flipBook = nullptr;
};

TEST_F(AnimatedTextureTest, EightFramesStepTwoAtATimeOncePerSecond) {
    useFrames(8);
    ready();
    std::vector<int> seen{shown()};
    for (int s = 1; s <= 5; ++s) {
        // One step before each whole second the old frame must still be up, and on the second
        // itself the new one. Both times are multiples of 1/64, as untilSeconds() needs.
        untilSeconds(s - 1.0 / 64);
        EXPECT_EQ(shown(), seen.back());
        untilSeconds(s);
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 4, 6, 0, 2}));
    EXPECT_FALSE(neighbour->hasMaterialInstance());
}

TEST_F(AnimatedTextureTest, ASingleFrameIsAlwaysShown) {
    useFrames(1);
    ready();
    for (int s = 1; s <= 3; ++s) {
        untilSeconds(s + 0.5);
        EXPECT_EQ(shown(), 0);
    }
}

// There is no frame to pick, so the renderer must be left without a copy of its own and nothing
// may be logged. The test asks the renderer directly and does not go through own().
TEST_F(AnimatedTextureTest, NoFramesDoNothing) {
    ready();
    untilSeconds(2);
    EXPECT_FALSE(renderer->hasMaterialInstance());
    EXPECT_TRUE(log.texts().empty());
}

}  // namespace
}  // namespace arbook::material_effects_test
