// Which tweens an object's cancel, pause and destruction reach, after the
// engine's storage has been compacted and refilled many times over.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/image.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Image;
using engine::Object;
using engine::Tween;
using engine::World;

// A quarter is exact in binary, so sums of frames carry no rounding and a tween lasting whole
// frames ends on a known frame.
constexpr double frame = 0.25;

// What one call on the target should leave behind. A paused target does not move on but still
// counts as tweening, which is why these are separate flags.
struct OwnerCase {
    const char* name;
    std::function<void(GameObject& target)> act;
    bool targetMovesOn;
    bool targetTweening;
    bool targetGone = false;
};

TEST(TweenOwnershipTest, ObjectCallsReachOnlyThatObjectsTweensAfterTheStorageMoved) {
    const OwnerCase cases[] = {
        {"cancel", [](GameObject& go) { Tween::cancel(go); }, false, false},
        {"pause", [](GameObject& go) { Tween::pause(go); }, false, true},
        {"pause then resume",
         [](GameObject& go) {
             Tween::pause(go);
             Tween::resume(go);
         },
         true, true},
        {"destroy now", [](GameObject& go) { Object::destroyImmediate(&go); }, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        World world;
        // Interleaved owners: every object's tweens are spread over the
        // storage, and the short ones end in waves, so the storage compacts
        // (its slots move) while the long ones live on.
        std::vector<GameObject*> objects;
        for (int i = 0; i < 40; ++i) objects.push_back(&GameObject::create("o" + std::to_string(i)));
        int completions = 0;
        for (int round = 0; round < 6; ++round)
            for (GameObject* go : objects) {
                // Lasts one to six frames depending on the round, so 40 tweens end in each of the
                // first six frames.
                Tween::moveLocalY(*go, 1.0f, frame * (round + 1)).setOnComplete([&] { ++completions; });
                // Covers 100 units in 100 s, which is one unit per second, and is nowhere near its
                // end when the test stops.
                Tween::moveLocalX(*go, 100.0f, 100.0f);
            }
        for (int i = 0; i < 7; ++i) world.step(frame);
        ASSERT_EQ(completions, 240);
        // The 240 short ones are gone after seven frames, and each object keeps its six long ones.
        ASSERT_EQ(Tween::liveCount(), 40u * 6u);

        GameObject& target = *objects[17];
        // Serves the other objects as well: they run the same tweens, so they all stand at 7 ·
        // 0.25 = 1.75 here and at 2 after the next step.
        const float before = target.transform().localPosition().x;
        c.act(target);
        std::size_t expected = 40u * 6u;
        // Cancelling and destroying take away the target's six tweens. Pausing takes none, as
        // paused tweens stay in the live count.
        if (!c.targetTweening) expected -= 6u;
        EXPECT_EQ(Tween::liveCount(), expected);
        world.step(frame);
        for (GameObject* go : objects) {
            // Compares addresses before touching the object, because in the last case the target
            // has already been destroyed. The check on targetGone below is needed for the same
            // reason.
            if (go == &target) continue;
            EXPECT_TRUE(Tween::isTweening(*go)) << go->name();
            EXPECT_GT(go->transform().localPosition().x, before) << go->name();
        }
        if (!c.targetGone) {
            EXPECT_EQ(Tween::isTweening(target), c.targetTweening);
            EXPECT_EQ(target.transform().localPosition().x > before, c.targetMovesOn);
        }
        EXPECT_EQ(log.count("error"), 0u);
    }
}

// The setter removes its tween and its owner, then throws, so the error has to be reported when
// neither is there any more. The second step would add another line if the setter were called
// again.
TEST(TweenOwnershipTest, SetterThatDestroysItsOwnerAndFailsIsOneErrorLine) {
    engine::LogCapture log;
    World world;
    auto& doomed = GameObject::create("doomed");
    auto& next = GameObject::create("next");
    // Its own tween is cancelled first, so the owner carries no tween when it goes.
    Tween::value(doomed, 0.0f, 1.0f, 1.0f, [&](float) {
        Tween::cancel(doomed);
        Object::destroyImmediate(&doomed);
        throw std::runtime_error("gone");
    });
    Tween::moveLocalX(next, 1.0f, 0.5f);
    world.step(frame);
    world.step(frame);
    EXPECT_EQ(log.count("in Tween.setter"), 1u);
    EXPECT_EQ(log.count("gone"), 1u);
    EXPECT_FLOAT_EQ(next.transform().localPosition().x, 1.0f);
    EXPECT_EQ(Tween::liveCount(), 0u);
}

TEST(TweenOwnershipTest, CallbackThatDestroysAnObjectEndsItsLaterTweensBeforeTheyWrite) {
    engine::LogCapture log;
    World world;
    auto& trigger = GameObject::create("trigger");
    auto& doomed = GameObject::create("doomed");
    auto& image = doomed.addComponent<Image>();
    std::vector<std::string> events;
    // Lasts a single frame, so the callback runs in the first step, before the four tweens below
    // have had their turn.
    Tween::moveLocalX(trigger, 1.0f, frame).setOnComplete([&] {
        events.push_back("trigger");
        Object::destroyImmediate(&doomed);
    });
    // Started after the trigger, so the step reaches them after its callback.
    Tween::scale(doomed, {2.0f, 2.0f, 2.0f}, 1.0f).setOnComplete([&] { events.push_back("scale"); });
    Tween::alpha(image, 0.0f, 1.0f).setOnComplete([&] { events.push_back("alpha"); });
    Tween::rotateAround(doomed, {0.0f, 1.0f, 0.0f}, 90.0f, frame).setOnComplete([&] {
        events.push_back("turn");
    });
    // Calls its setter whenever it is reached, so an empty record of "set" shows that not even one
    // write happened after the destruction.
    Tween::value(doomed, 0.0f, 1.0f, frame, [&](float) { events.push_back("set"); });
    // Two steps, though the turn and the value tween last one frame: a completion that was merely
    // put off would show in the second.
    world.step(frame);
    world.step(frame);
    EXPECT_EQ(events, std::vector<std::string>{"trigger"});
    EXPECT_EQ(Tween::liveCount(), 0u);
    EXPECT_EQ(log.count("error"), 0u);
}

}  // namespace
}  // namespace arbook
