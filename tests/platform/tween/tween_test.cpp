/*
 * Drives tweens through whole world frames and checks what app code can observe: values after each
 * frame, the order of callbacks and the number of live tweens. A test starts tweens through the
 * static calls of Tween, advances the world in steps of mostly 0.25 s, then reads transforms,
 * image alphas or the list of events. Within a frame, tweens advance in start order after late
 * update and before rendering, and many expected values follow from that order. Two tables, one of
 * tween kinds and one of loops, each feed a single test.
 */
#include "platform/tween/tween.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/ease.hpp"
#include "platform/ui/image.hpp"

namespace arbook {
namespace {

using engine::Color;
using engine::Ease;
using engine::GameObject;
using engine::Image;
using engine::Quaternion;
using engine::Tween;
using engine::TweenHandle;
using engine::Vector3;
using engine::World;

// Gives each test a fresh log, world and event list. The log is declared before the world and so
// outlives it.
class TweenTest : public ::testing::Test {
protected:
    // The default of 0.25 s is exact in binary, so four steps make exactly one second and a tween
    // of 1 s ends on the fourth.
    void steps(int frames, double dt = 0.25) {
        for (int i = 0; i < frames; ++i) world.step(dt);
    }
    static float localX(const GameObject& go) { return go.transform().localPosition().x; }

    engine::LogCapture log;
    World world;
    std::vector<std::string> events;
};

// One kind of tween with the way to start it and to read its value back. Only the value kind uses
// the sink; the others are read from the object or its image.
struct KindCase {
    const char* name;
    float from;
    float to;
    std::function<TweenHandle(GameObject&, float to, float& sink)> start;
    std::function<float(const GameObject&, float sink)> read;
};

// Each kind moves its own value from `from` to `to`; the object sits under a
// parent at (10, 20, 30) so world and local values differ.
const KindCase kinds[] = {
    {"scale", 1.0f, 3.0f,
     [](GameObject& go, float to, float&) {
         return Tween::scale(go, {to, to, to}, 1.0f);
     },
     [](const GameObject& go, float) { return go.transform().localScale().z; }},
    {"moveY", 20.0f, 24.0f, [](GameObject& go, float to, float&) { return Tween::moveY(go, to, 1.0f); },
     [](const GameObject& go, float) { return go.transform().position().y; }},
    {"moveLocalX", 0.0f, 4.0f,
     [](GameObject& go, float to, float&) { return Tween::moveLocalX(go, to, 1.0f); },
     [](const GameObject& go, float) { return go.transform().localPosition().x; }},
    {"moveLocalY", 0.0f, 4.0f,
     [](GameObject& go, float to, float&) { return Tween::moveLocalY(go, to, 1.0f); },
     [](const GameObject& go, float) { return go.transform().localPosition().y; }},
    {"alpha", 1.0f, 0.2f,
     [](GameObject& go, float to, float&) { return Tween::alpha(go.addComponent<Image>(), to, 1.0f); },
     [](const GameObject& go, float) { return go.getComponent<Image>()->alpha(); }},
    {"value", 2.0f, 6.0f,
     [](GameObject& go, float to, float& sink) {
         return Tween::value(go, 2.0f, to, 1.0f, [&sink](float v) { sink = v; });
     },
     [](const GameObject&, float sink) { return sink; }},
};

TEST_F(TweenTest, EveryKindMovesItsValueFrameByFrameAndLandsExactly) {
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto& parent = GameObject::create("parent");
        parent.transform().setPosition({10.0f, 20.0f, 30.0f});
        auto& go = GameObject::create(kind.name);
        go.transform().setParent(&parent.transform(), false);
        // Starts at `from`, so a read before the first setter call would show the start value
        // instead of a stray number.
        float sink = kind.from;
        bool done = false;
        kind.start(go, kind.to, sink).setOnComplete([&] { done = true; });
        for (int frame = 1; frame <= 3; ++frame) {
            world.step(0.25);
            // With no ease set the run is linear: moveY from 20 to 24 reads 21, 22 and 23 in the
            // first three frames.
            EXPECT_FLOAT_EQ(kind.read(go, sink), kind.from + (kind.to - kind.from) * frame / 4.0f);
            EXPECT_FALSE(done);
        }
        world.step(0.25);
        // Compared exactly, unlike the frames before: the last write has to be the target itself,
        // even for 0.2, which floats cannot hold precisely.
        EXPECT_EQ(kind.read(go, sink), kind.to);
        EXPECT_TRUE(done);
        EXPECT_FALSE(Tween::isTweening(go));
        // The other values of the transform are left alone.
        EXPECT_FLOAT_EQ(go.transform().position().x + go.transform().position().z,
                        kind.name == std::string("moveLocalX") ? 44.0f : 40.0f);
    }
}

TEST_F(TweenTest, EaseShapesTheRunAndScaledTimeDrivesIt) {
    auto& go = GameObject::create("go");
    Tween::moveLocalX(go, 8.0f, 1.0f).setEase(Ease::InQuad);
    steps(2);
    EXPECT_FLOAT_EQ(localX(go), 2.0f);  // 8 · 0.5²

    auto& slow = GameObject::create("slow");
    Tween::moveLocalX(slow, 8.0f, 1.0f);
    engine::Time::setTimeScale(0.5f);
    steps(1);
    // At half speed the 0.25 s step counts as 0.125 s, and an eighth of 8 is 1.
    EXPECT_FLOAT_EQ(localX(slow), 1.0f);
}

TEST_F(TweenTest, CallbacksRunInStartOrderEachAfterItsOwnFinalValue) {
    auto& a = GameObject::create("a");
    auto& b = GameObject::create("b");
    auto& c = GameObject::create("c");
    // Both positions are read when the callback runs, not when it is made, so the text shows which
    // of the two tweens had already advanced in that step.
    auto note = [&](GameObject& own, GameObject& other) {
        return [&, this] {
            events.push_back(own.name() + " at " + std::to_string(localX(own)) + ", " + other.name() +
                             " at " + std::to_string(localX(other)));
        };
    };
    Tween::moveLocalX(c, 2.0f, 0.5f).setOnComplete(note(c, a));
    Tween::moveLocalX(a, 4.0f, 0.5f).setOnComplete(note(a, c));
    Tween::moveLocalX(b, 1.0f, 0.25f).setOnComplete(note(b, a));
    steps(1);
    // The tween of b started last, so a has made its own move for this frame, half of the way to
    // 4, when b's callback runs.
    EXPECT_EQ(events, (std::vector<std::string>{"b at 1.000000, a at 2.000000"}));
    steps(1);
    // c finishes first; a has not advanced yet when c's callback runs.
    EXPECT_EQ(events,
              (std::vector<std::string>{"b at 1.000000, a at 2.000000", "c at 2.000000, a at 2.000000",
                                        "a at 4.000000, c at 2.000000"}));
    EXPECT_EQ(Tween::liveCount(), 0u);
}

struct LateWriter : engine::Behaviour {
    void lateUpdate() override {
        auto p = transform().localPosition();
        transform().setLocalPosition({100.0f, p.y, p.z});
    }
};

// Acts in the first frame only, and writes the position just before starting the tween, so the
// start it reads must be that write.
struct StartsInUpdate : engine::Behaviour {
    void update() override {
        if (engine::Time::frameCount() != 0) return;
        transform().setLocalPosition({2.0f, 0.0f, 0.0f});
        Tween::moveLocalX(gameObject(), 6.0f, 1.0f);
    }
};

TEST_F(TweenTest, TweenWriteWinsOverLateUpdateAndTheLaterTweenWinsOverTheEarlier) {
    auto& go = GameObject::create("go");
    go.addComponent<LateWriter>();
    // The object's late update puts x at 100 before the tween step of each frame, so a tween that
    // reread its start would not give 1.
    Tween::moveLocalX(go, 4.0f, 1.0f);
    steps(1);
    // Its start was read at creation (0), before any late update wrote 100.
    EXPECT_FLOAT_EQ(localX(go), 1.0f);

    auto& both = GameObject::create("both");
    Tween::moveLocalX(both, 10.0f, 1.0f);
    Tween::moveLocalX(both, -10.0f, 2.0f);
    steps(1);
    // Both tweens write the same x and the later one has the last word: an eighth of its 2 s run
    // gives -10 / 8 = -1.25.
    EXPECT_FLOAT_EQ(localX(both), -1.25f);
    steps(3);
    // At 1 s the first tween lands on 10, but the second writes after it in the same step and
    // leaves -5, half of its way.
    EXPECT_FLOAT_EQ(localX(both), -5.0f);
}

struct StepRecorder : engine::Behaviour {
    std::vector<std::string>* events = nullptr;
    void update() override { events->push_back("update"); }
    void lateUpdate() override { events->push_back("late update"); }
};

TEST_F(TweenTest, CompletionRunsAtTheTweenStepBetweenLateUpdateAndRendering) {
    auto& go = GameObject::create("go");
    // The recorder uses this pointer without a check, so it has to be set before the first step.
    go.addComponent<StepRecorder>().events = &events;
    world.addHook(engine::FrameStep::Render, [&] { events.push_back("render"); });
    Tween::moveLocalX(go, 1.0f, 0.25f).setOnComplete([&] { events.push_back("complete"); });
    steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"update", "late update", "complete", "render"}));
}

// The carousel's tint: the whole colour, at full alpha, every update.
struct Tinter : engine::Behaviour {
    void update() override { gameObject().getComponent<Image>()->setColor({1.0f, 0.5f, 0.25f, 1.0f}); }
};

TEST_F(TweenTest, FadeOwnsTheAlphaOverATintWrittenInUpdateAndTheTintKeepsItsColour) {
    auto& cover = GameObject::create("cover");
    auto& image = cover.addComponent<Image>();
    cover.addComponent<Tinter>();
    std::vector<float> drawnAlpha;
    world.addHook(engine::FrameStep::Render, [&] {
        // Alpha is levelled to 0 on both sides, so this compares the colour channels alone while
        // the fade changes the alpha.
        EXPECT_EQ(image.color().withAlpha(0.0f), Color(1.0f, 0.5f, 0.25f, 0.0f));
        drawnAlpha.push_back(image.alpha());
    });
    Tween::alpha(image, 0.0f, 1.0f).setOnComplete([&] { events.push_back("faded"); });
    // One step more than the fade needs: the fifth frame shows the alpha of the tint, with no
    // tween left to overwrite it.
    steps(5);
    // Once the fade is over, the tint's full alpha is back from the next update on.
    EXPECT_EQ(drawnAlpha, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 1.0f}));
    EXPECT_EQ(events, std::vector<std::string>{"faded"});
}

TEST_F(TweenTest, AlphaTweenBelongsToTheGraphicsObjectAndEndsWithTheGraphic) {
    auto& card = GameObject::create("card");
    auto& image = card.addComponent<Image>();
    image.setColor({0.2f, 0.4f, 0.6f, 0.8f});
    Tween::alpha(card, 0.0f, 1.0f);  // finds the image
    steps(2);
    // The fade starts from the image's own alpha of 0.8, not from 1, so halfway it reads 0.4.
    EXPECT_FLOAT_EQ(image.alpha(), 0.4f);
    EXPECT_EQ(image.color().withAlpha(1.0f), Color(0.2f, 0.4f, 0.6f, 1.0f));
    // Pausing and cancelling go through the object, which shows that the fade counts as one of the
    // card's tweens.
    Tween::pause(card);
    steps(1);
    EXPECT_FLOAT_EQ(image.alpha(), 0.4f);
    Tween::cancel(card);
    EXPECT_FALSE(Tween::isTweening(card));

    // Destroying only the image ends its fade silently; the object's other
    // tweens go on.
    auto& doomed = GameObject::create("doomed");
    auto& doomedImage = doomed.addComponent<Image>();
    auto fade = Tween::alpha(doomedImage, 0.0f, 1.0f).setOnComplete([&] { events.push_back("faded"); });
    Tween::moveLocalX(doomed, 4.0f, 1.0f).setOnComplete([&] { events.push_back("moved"); });
    steps(1);
    // The deferred destroy leaves the image in place for one more frame, so the fade is still live
    // until the next step has finished.
    engine::Object::destroy(&doomedImage);
    EXPECT_TRUE(fade.isLive());  // present until the end of the frame
    steps(1);
    EXPECT_FALSE(fade.isLive());
    // Brings the total to four frames, when both tweens would have ended: the move reports, the
    // fade must not.
    steps(2);
    EXPECT_EQ(events, std::vector<std::string>{"moved"});
    EXPECT_EQ(Tween::liveCount(), 0u);

    // Without a graphic the fade only keeps time, so a chain on it goes on.
    auto& bare = GameObject::create("bare");
    Tween::alpha(bare, 0.0f, 0.5f).setOnComplete([&] { events.push_back("bare"); });
    steps(1);
    // Halfway through the 0.5 s the list still holds just "moved"; having nothing to fade must not
    // end the tween early.
    EXPECT_EQ(events.size(), 1u);
    steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"moved", "bare"}));
}

TEST_F(TweenTest, TweenMadeInUpdateStartsFromThatWriteAndAdvancesTheSameFrame) {
    auto& go = GameObject::create("go");
    go.addComponent<StartsInUpdate>();
    steps(1);
    // Created in update, the tween still gets its turn in this frame's tween step: a quarter of
    // the way from 2 to 6 is 3.
    EXPECT_FLOAT_EQ(localX(go), 3.0f);
}

// The start is read again when the delay runs out, so a write made during
// the delay is where the run begins.
TEST_F(TweenTest, DelayedTweenStartsFromTheValueWhenItsDelayRunsOut) {
    auto& go = GameObject::create("go");
    Tween::moveLocalX(go, 4.0f, 0.5f).setDelay(0.5f).setOnComplete([&] { events.push_back("done"); });
    // Written after creation but before the delay runs out, to show that the tween neither
    // overwrites it nor keeps the 0 it saw at creation.
    go.transform().setLocalPosition({9.0f, 0.0f, 0.0f});
    steps(1);
    EXPECT_FLOAT_EQ(localX(go), 9.0f);
    go.transform().setLocalPosition({2.0f, 0.0f, 0.0f});
    steps(1);  // the delay ends exactly here: the run starts at 2
    EXPECT_FLOAT_EQ(localX(go), 2.0f);
    steps(1);
    EXPECT_FLOAT_EQ(localX(go), 3.0f);
    EXPECT_TRUE(events.empty());
    steps(1);
    EXPECT_FLOAT_EQ(localX(go), 4.0f);
    EXPECT_EQ(events, std::vector<std::string>{"done"});
    EXPECT_EQ(Tween::liveCount(), 0u);

    // Time left over after the delay moves the tween in the same frame.
    auto& late = GameObject::create("late");
    Tween::moveLocalX(late, 4.0f, 1.0f).setDelay(0.125f);
    steps(1);
    // Of the 0.25 s step the delay takes 0.125 s. The rest is an eighth of the run, so x is 4 / 8
    // = 0.5.
    EXPECT_FLOAT_EQ(localX(late), 0.5f);
}

TEST_F(TweenTest, TweenStartedInACallbackWaitsForTheNextFrame) {
    auto& go = GameObject::create("go");
    Tween::moveLocalX(go, 4.0f, 0.25f).setOnComplete([&] { Tween::moveLocalX(go, 0.0f, 0.5f); });
    steps(1);
    EXPECT_FLOAT_EQ(localX(go), 4.0f);
    // The finished tween is gone and the new one is counted, but x still reads 4: the new tween
    // got no time in the step that created it.
    EXPECT_EQ(Tween::liveCount(), 1u);
    steps(1);
    EXPECT_FLOAT_EQ(localX(go), 2.0f);
}

TEST_F(TweenTest, ZeroDurationFinishesAtTheFirstStep) {
    auto& go = GameObject::create("go");
    Tween::scale(go, {2.0f, 2.0f, 2.0f}, 0.0f).setOnComplete([&] { events.push_back("done"); });
    // Starting a tween writes nothing, even when it has no duration; both the value and the
    // callback wait for the step.
    EXPECT_EQ(go.transform().localScale(), Vector3::one());
    steps(1);
    EXPECT_EQ(go.transform().localScale(), Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(events, std::vector<std::string>{"done"});
}

TEST_F(TweenTest, CancelEndsAnObjectsTweensWithoutCallbacks) {
    auto& go = GameObject::create("go");
    auto& other = GameObject::create("other");
    Tween::moveLocalX(go, 4.0f, 1.0f).setOnComplete([&] { events.push_back("go x"); });
    Tween::moveLocalY(go, 4.0f, 1.0f).setOnComplete([&] { events.push_back("go y"); });
    auto kept = Tween::moveLocalX(other, 4.0f, 1.0f).setOnComplete([&] { events.push_back("other"); });
    // A second tween on the same object as `kept`. Cancelling by handle must end this one alone,
    // while Tween::cancel ends whatever its object has.
    auto byId = Tween::scale(other, Vector3::zero(), 1.0f).setOnComplete([&] { events.push_back("scale"); });
    steps(1);
    Tween::cancel(go);
    byId.cancel();
    EXPECT_FALSE(Tween::isTweening(go));
    EXPECT_FALSE(byId.isLive());
    EXPECT_TRUE(kept.isLive());
    EXPECT_EQ(Tween::liveCount(), 1u);
    steps(3);
    // Cancelling leaves x where the last step put it, a quarter of the way, and does not jump to
    // the end.
    EXPECT_FLOAT_EQ(localX(go), 1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"other"});
    // Setters on an ended tween do nothing.
    byId.setEase(Ease::OutBack).setOnComplete([&] { events.push_back("late"); });
    steps(1);
    EXPECT_EQ(events, std::vector<std::string>{"other"});
}

TEST_F(TweenTest, PauseHoldsValueAndRemainingTime) {
    auto& go = GameObject::create("go");
    Tween::moveLocalX(go, 4.0f, 1.0f).setOnComplete([&] { events.push_back("done"); });
    steps(1);
    Tween::pause(go);
    // Five paused steps are 1.25 s, more than the whole tween lasts, so time that counted during
    // the pause would finish it.
    steps(5);
    EXPECT_FLOAT_EQ(localX(go), 1.0f);
    EXPECT_TRUE(Tween::isTweening(go));
    EXPECT_EQ(Tween::liveCount(), 1u);
    Tween::resume(go);
    steps(2);
    EXPECT_FLOAT_EQ(localX(go), 3.0f);
    EXPECT_TRUE(events.empty());
    steps(1);
    EXPECT_EQ(events, std::vector<std::string>{"done"});
}

TEST_F(TweenTest, ResetBetweenFramesDropsEverythingWithoutCallbacks) {
    auto& go = GameObject::create("go");
    Tween::moveLocalX(go, 4.0f, 0.5f).setOnComplete([&] { events.push_back("x"); });
    Tween::value(go, 0.0f, 1.0f, 0.5f, [&](float) { events.push_back("set"); });
    steps(1);
    Tween::reset();
    EXPECT_EQ(Tween::liveCount(), 0u);
    // The setter has already reported its first frame; clearing the list leaves room to see
    // whether it is called again after the reset.
    events.clear();
    steps(4);
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(localX(go), 2.0f);
}

TEST_F(TweenTest, ResetInsideACallbackDropsOnlyTweensThatExistedThen) {
    auto& early = GameObject::create("early");
    auto& trigger = GameObject::create("trigger");
    auto& late = GameObject::create("late");
    auto& before = GameObject::create("before");
    auto& after = GameObject::create("after");
    Tween::moveLocalX(early, 4.0f, 1.0f).setOnComplete([&] { events.push_back("early"); });
    Tween::moveLocalX(trigger, 1.0f, 0.25f).setOnComplete([&] {
        Tween::moveLocalX(before, 4.0f, 0.5f).setOnComplete([&] { events.push_back("before"); });
        // Falls between two starts in the same callback: the tween of `before` exists by now and
        // goes, the one of `after` comes later and stays.
        Tween::reset();
        Tween::moveLocalX(after, 4.0f, 0.5f).setOnComplete([&] { events.push_back("after"); });
    });
    Tween::moveLocalX(late, 4.0f, 1.0f).setOnComplete([&] { events.push_back("late"); });
    steps(1);
    // early had already advanced this step; late had not been reached.
    EXPECT_FLOAT_EQ(localX(early), 1.0f);
    // The reset also reaches tweens that the running step has yet to come to, so `late` does not
    // move at all.
    EXPECT_FLOAT_EQ(localX(late), 0.0f);
    EXPECT_EQ(Tween::liveCount(), 1u);
    EXPECT_TRUE(Tween::isTweening(after));
    steps(4);
    EXPECT_EQ(events, std::vector<std::string>{"after"});
    EXPECT_FLOAT_EQ(localX(after), 4.0f);
    EXPECT_FLOAT_EQ(localX(before), 0.0f);
    EXPECT_FLOAT_EQ(localX(early), 1.0f);
}

TEST_F(TweenTest, ChainThatResetsBeforeEachLinkRunsToTheEnd) {
    auto& go = GameObject::create("go");
    auto& bystander = GameObject::create("bystander");
    // Each completion calls the function again through a reference, so it has to outlive the
    // tweens, while n is copied because the call that made it has returned by then.
    std::function<void(int)> link = [&](int n) {
        Tween::reset();
        // Comes after the reset, so the last call leaves no tween behind.
        if (n == 3) return;
        Tween::moveLocalX(go, static_cast<float>(n + 1), 0.25f).setOnComplete([&, n] {
            events.push_back("link " + std::to_string(n));
            link(n + 1);
        });
    };
    Tween::moveLocalY(bystander, 4.0f, 10.0f);
    link(0);
    // Three links take one frame each, since a tween started in a callback waits for the next
    // frame. The three further steps show that nothing follows.
    steps(6);
    EXPECT_EQ(events, (std::vector<std::string>{"link 0", "link 1", "link 2"}));
    EXPECT_FLOAT_EQ(localX(go), 3.0f);
    // The first call of link drops this tween before any step, so y has not moved.
    EXPECT_EQ(bystander.transform().localPosition().y, 0.0f);
    EXPECT_EQ(Tween::liveCount(), 0u);
}

TEST_F(TweenTest, DestroyedObjectEndsItsTweensSilently) {
    auto& deferred = GameObject::create("deferred");
    auto& immediate = GameObject::create("immediate");
    int sets = 0;
    auto& watcher = GameObject::create("watcher");
    Tween::moveLocalX(deferred, 4.0f, 1.0f).setOnComplete([&] { events.push_back("deferred"); });
    Tween::value(immediate, 0.0f, 1.0f, 1.0f, [&](float) { ++sets; }).setOnComplete([&] {
        events.push_back("immediate");
    });
    // Notes the doomed object's x while it is still present.
    Tween::value(watcher, 0.0f, 1.0f, 1.0f, [&](float) {
        if (deferred.isMarkedForDestruction()) events.push_back("x " + std::to_string(localX(deferred)));
    });
    steps(1);
    engine::Object::destroy(&deferred);
    engine::Object::destroyImmediate(&immediate);
    // The deferred one is still present in the next frame's tween step.
    steps(1);
    // The mark was set after the first step, so only the second reports. By then x is 2: the
    // doomed object's tween ran once more.
    EXPECT_EQ(events, std::vector<std::string>{"x 2.000000"});
    EXPECT_EQ(Tween::liveCount(), 1u);
    // The watcher's setter reads the deferred object, which is gone after that frame, so it must
    // end before further steps.
    Tween::cancel(watcher);
    steps(4);
    EXPECT_EQ(events, std::vector<std::string>{"x 2.000000"});
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(Tween::liveCount(), 0u);
    EXPECT_EQ(log.count("error"), 0u);
}

// Values are listed frame by frame for a run from 0 to 1 lasting 1 s. Each loop that ends has one
// extra frame in its list, to show that the setter is not called again.
struct LoopCase {
    const char* name;
    double dt;
    std::function<void(TweenHandle&)> loop;
    std::vector<float> values;  // after each frame
    int completesAfter;         // frame number, 0 for never
};

// A ping-pong count is in round trips: two make four legs, 16 frames. A leg ending exactly on a
// frame shows its end value, 1, not the start of the next. In the endless case 4 · 0.3125 = 1.25 s
// reads 0.75, a quarter of the way back.
const LoopCase loops[] = {
    {"ping-pong twice",
     0.25,
     [](TweenHandle& h) { h.setLoopPingPong(2); },
     {.25f, .5f, .75f, 1, .75f, .5f, .25f, 0, .25f, .5f, .75f, 1, .75f, .5f, .25f, 0, 0},
     16},
    {"restart twice",
     0.25,
     [](TweenHandle& h) { h.setLoopRestart(2); },
     {.25f, .5f, .75f, 1, .25f, .5f, .75f, 1, 1},
     8},
    {"clamp zero plays once", 0.25, [](TweenHandle& h) { h.setLoopClamp(0); }, {.25f, .5f, .75f, 1, 1}, 4},
    {"endless ping-pong carries leftover time",
     0.3125,
     [](TweenHandle& h) { h.setLoopPingPong(); },
     {.3125f, .625f, .9375f, .75f, .4375f, .125f, .1875f, .5f, .8125f, .875f},
     0},
};

TEST_F(TweenTest, LoopsRunTheirLegsAndCallBackOnceAtTheEnd) {
    for (const auto& c : loops) {
        SCOPED_TRACE(c.name);
        auto& go = GameObject::create(c.name);
        float value = -1.0f;
        int completions = 0;
        int completedAt = 0;
        int frame = 0;
        auto handle = Tween::value(go, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
        handle.setOnComplete([&] {
            ++completions;
            completedAt = frame;
        });
        // The loop is set on the handle after the callback, so the moment of completion must
        // follow the loop chosen last.
        c.loop(handle);
        for (float expected : c.values) {
            ++frame;
            world.step(c.dt);
            EXPECT_FLOAT_EQ(value, expected) << "frame " << frame;
        }
        EXPECT_EQ(completions, c.completesAfter ? 1 : 0);
        EXPECT_EQ(completedAt, c.completesAfter);
        EXPECT_EQ(handle.isLive(), c.completesAfter == 0);
        // An endless loop would live on into later frames, and its setter refers to variables of
        // this pass that are about to go.
        Tween::cancel(go);
    }
}

TEST_F(TweenTest, RotateAroundTurnsByTheTotalAngle) {
    auto& self = GameObject::create("self");
    self.transform().setPosition({1.0f, 2.0f, 3.0f});
    // OutBack swings past 90 degrees and comes back, so the object must also turn backwards to end
    // at exactly the total.
    Tween::rotateAround(self, Vector3::up(), 90.0f, 1.0f).setEase(Ease::OutBack);
    auto& orbit = GameObject::create("orbit");
    orbit.transform().setPosition({2.0f, 0.0f, 0.0f});
    Tween::rotateAroundPoint(orbit, {1.0f, 0.0f, 0.0f}, Vector3::up(), 180.0f, 1.0f);

    // A third of a second and the sixth below make 0.5 s, so the orbiting object has turned by
    // half of its 180 degrees.
    world.step(0.5);  // cut to 1/3 s by the world
    world.step(1.0 / 6.0);
    EXPECT_NEAR(Quaternion::angle(orbit.transform().rotation(), Quaternion::angleAxis(90.0f, Vector3::up())),
                0.0f, 0.05f);
    // Uneven steps of 0.65 s in total, each short enough not to be cut. They carry the time past 1
    // s, so the angle must not depend on how the frames fall.
    for (double dt : {0.05, 0.3, 0.1, 0.2}) world.step(dt);

    EXPECT_NEAR(Quaternion::angle(self.transform().rotation(), Quaternion::angleAxis(90.0f, Vector3::up())),
                0.0f, 0.05f);
    const Vector3 p = self.transform().position();
    EXPECT_NEAR(Vector3::distance(p, {1.0f, 2.0f, 3.0f}), 0.0f, 1e-5f);
    // Half a turn about (1, 0, 0) takes the object from (2, 0, 0) to the origin; the line after it
    // checks that the object itself turned along.
    EXPECT_NEAR(Vector3::distance(orbit.transform().position(), Vector3::zero()), 0.0f, 1e-4f);
    EXPECT_NEAR(Quaternion::angle(orbit.transform().rotation(), Quaternion::angleAxis(180.0f, Vector3::up())),
                0.0f, 0.05f);
    EXPECT_EQ(Tween::liveCount(), 0u);
}

// The play button spins by -360 degrees and restarts; a swing goes back and
// forth. Both turn by the eased share of their angle, leg after leg.
TEST_F(TweenTest, LoopedRotationsRestartOrSwingBack) {
    const Vector3 forward{0.0f, 0.0f, 1.0f};
    auto& spin = GameObject::create("spin");
    Tween::rotateAround(spin, forward, -360.0f, 2.5f).setLoopRestart();
    auto& swing = GameObject::create("swing");
    Tween::rotateAround(swing, Vector3::up(), 90.0f, 1.0f).setLoopPingPong();
    auto& again = GameObject::create("again");
    Tween::rotateAround(again, Vector3::up(), 90.0f, 1.0f).setLoopRestart();
    auto angleTo = [](const GameObject& go, float degrees, const Vector3& axis) {
        return Quaternion::angle(go.transform().rotation(), Quaternion::angleAxis(degrees, axis));
    };
    steps(5);  // 1.25 s
    // Half of the 2.5 s spin. The swing is 0.25 s into its way back, at 90 · 0.75 = 67.5, and the
    // third object is a quarter into its second run, at 22.5.
    EXPECT_NEAR(angleTo(spin, -180.0f, forward), 0.0f, 0.05f);
    EXPECT_NEAR(angleTo(swing, 67.5f, Vector3::up()), 0.0f, 0.05f);
    EXPECT_NEAR(angleTo(again, 22.5f, Vector3::up()), 0.0f, 0.05f);
    steps(6);  // 2.75 s
    // The spin is 0.25 s into its second run, a tenth of -360. The swing is on its third leg,
    // forwards again, at three quarters.
    EXPECT_NEAR(angleTo(spin, -36.0f, forward), 0.0f, 0.05f);
    EXPECT_NEAR(angleTo(swing, 67.5f, Vector3::up()), 0.0f, 0.05f);
    EXPECT_NEAR(angleTo(again, 67.5f, Vector3::up()), 0.0f, 0.05f);
    EXPECT_EQ(Tween::liveCount(), 3u);
}

// A value setter is app code: it may start tweens (so the engine's storage
// grows under it), cancel its own tween or reset the engine, and still use
// what it captured afterwards.
TEST_F(TweenTest, ValueSetterMayStartCancelOrResetTweens) {
    struct Case {
        const char* name;
        std::function<void(GameObject& self)> act;
        int callsAfterTwoFrames;
        std::size_t liveAfterTwoFrames;  // the bystander's, the setter's own, those it started
    };
    // The growing case comes first, while the engine's storage is still small.
    const Case cases[] = {
        {"starts tweens",
         [](GameObject& self) {
             // The new tweens are counted but get no time in this step: the bystander's, the
             // setter's own and these hundred make 102.
             for (int i = 0; i < 100; ++i) Tween::moveLocalY(self, 1.0f, 10.0f);
         },
         2, 102},
        {"cancels its own object", [](GameObject& self) { Tween::cancel(self); }, 1, 1},
        {"resets the engine", [](GameObject&) { Tween::reset(); }, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the case before left running, above all its setter, which refers to the
        // counters of a pass that is over.
        Tween::reset();
        auto& self = GameObject::create("self");
        int calls = 0;
        std::vector<float> seen;
        Tween::value(self, 0.0f, 1.0f, 1.0f, [&](float v) {
            // The action comes before the push on purpose: `seen` is then used after the storage
            // has grown or the tween has been dropped.
            if (++calls == 1) c.act(self);
            seen.push_back(v);
        }).setOnComplete([&] { events.push_back("done"); });
        Tween::moveLocalX(GameObject::create("bystander"), 1.0f, 10.0f);
        steps(2);
        EXPECT_EQ(calls, c.callsAfterTwoFrames);
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(calls));
        EXPECT_EQ(Tween::liveCount(), c.liveAfterTwoFrames);
    }
    // Two frames are half of the 1 s run, and neither cancelling nor resetting calls back.
    EXPECT_TRUE(events.empty());
}

// The two failing tweens start before the good one, so "next" can complete only if the step
// carries on after both exceptions.
TEST_F(TweenTest, FailingAppCodeIsOneErrorLineAndTheStepGoesOn) {
    auto& parent = GameObject::create("Panel");
    auto& go = GameObject::create("Badge");
    // Gives the error lines a path to show: they name the object as "Panel/Badge", parent first.
    go.transform().setParent(&parent.transform());
    auto& next = GameObject::create("next");
    int sets = 0;
    Tween::moveLocalX(go, 1.0f, 0.25f).setOnComplete([] { throw std::runtime_error("boom"); });
    Tween::value(go, 0.0f, 1.0f, 1.0f, [&](float) {
        ++sets;
        throw std::runtime_error("bad setter");
    }).setOnComplete([&] { events.push_back("setter tween"); });
    Tween::moveLocalX(next, 1.0f, 0.25f).setOnComplete([&] { events.push_back("next"); });
    steps(4);
    EXPECT_EQ(log.count("error: Exception in Tween.onComplete on \"Panel/Badge\": boom"), 1u);
    EXPECT_EQ(log.count("error: Exception in Tween.setter on \"Panel/Badge\": bad setter"), 1u);
    // One failure ends the tween: the setter is not called in the other three steps, and the
    // completion due after 1 s does not come either.
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(events, std::vector<std::string>{"next"});
    EXPECT_FLOAT_EQ(localX(next), 1.0f);
}

}  // namespace
}  // namespace arbook
