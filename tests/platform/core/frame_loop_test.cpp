/*
 * Steps a world by hand and checks what runs in a frame, in what order and with which clock
 * values. Behaviours and hooks write names into a shared list of calls, which the tests compare
 * after each step and clear between phases. Further tests cover objects that are disabled,
 * destroyed or added part way through a frame, and the single log line that a failing behaviour
 * leaves. Much of this rests on deferred destruction: a destroyed object still takes part in the
 * frame that follows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "support/call_recorder.hpp"

namespace arbook {
namespace {

using engine::FrameStep;
using engine::GameObject;
using engine::World;
using testing::calls;
using testing::record;
using testing::Recorder;

class FrameLoopTest : public ::testing::Test {
protected:
    // The list of calls is shared by all tests in the program, so each one starts by emptying it.
    void SetUp() override { calls().clear(); }
    World world;
};

// A behaviour whose routines note the step they resume in.
class StepProbe : public engine::Behaviour {
public:
    // Both routines start in the first frame and run up to their wait. One resumes at the end of
    // that same frame, the other during the next.
    void start() override {
        startCoroutine(waitFrame());
        startCoroutine(waitEnd());
    }
    void update() override { record("Update"); }
    void lateUpdate() override { record("LateUpdate"); }
    void fixedUpdate() override { record("FixedUpdate"); }
    engine::Routine waitFrame() {
        co_await engine::nextFrame();
        record("routine:nextFrame");
    }
    engine::Routine waitEnd() {
        co_await engine::endOfFrame();
        record("routine:endOfFrame");
    }
};

TEST_F(FrameLoopTest, StepsRunInTheDocumentedOrder) {
    // Each hook records one word, which marks where its step falls among the behaviours' own
    // calls.
    world.addHook(FrameStep::Input, [] { record("input"); });
    world.addHook(FrameStep::FixedStep, [] { record("physics"); });
    world.addHook(FrameStep::Animation, [] { record("animation"); });
    world.addHook(FrameStep::Tween, [] { record("tween"); });
    world.addHook(FrameStep::Render, [] { record("render"); });
    world.addHook(FrameStep::Async, [] { record("async"); });
    auto& go = GameObject::create("probe");
    go.addComponent<StepProbe>();
    auto& doomed = GameObject::create("doomed");
    struct Doomed : engine::Behaviour {
        void onDisable() override { record("destroy:OnDisable"); }
        void onDestroy() override { record("destroy:OnDestroy"); }
    };
    doomed.addComponent<Doomed>();
    // Destroyed before the first step, so its OnDisable and OnDestroy show where in the frame
    // destruction is carried out: after the end-of-frame routines and before the async step.
    engine::Object::destroy(&doomed);

    world.step(0.02);  // exactly one fixed step
    EXPECT_EQ(calls(), (std::vector<std::string>{"input", "FixedUpdate", "physics", "Update", "animation",
                                                 "LateUpdate", "tween", "render", "routine:endOfFrame",
                                                 "destroy:OnDisable", "destroy:OnDestroy", "async"}));
    calls().clear();
    world.step(0.02);
    // The waiting routine resumes between Update and animation. The end-of-frame routine has
    // finished and does not come back.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"input", "FixedUpdate", "physics", "Update", "routine:nextFrame",
                                        "animation", "LateUpdate", "tween", "render", "async"}));
}

TEST_F(FrameLoopTest, LifeCycleMomentsOfCreationDisableAndDestroy) {
    auto& go = GameObject::create("a");
    // Set before the component is added, because Awake is recorded inside addComponent().
    testing::nextLabel() = "A";
    auto& r = go.addComponent<Recorder>();
    EXPECT_EQ(calls(), (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    world.step(1.0 / 60);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
    calls().clear();
    // Disabling reports OnDisable at once, and the step after it adds no Update. Neither enabling
    // nor activating again repeats Awake or Start.
    r.setEnabled(false);
    world.step(1.0 / 60);
    r.setEnabled(true);
    go.setActive(false);
    go.setActive(true);
    EXPECT_EQ(calls(), (std::vector<std::string>{"A.OnDisable", "A.OnEnable", "A.OnDisable", "A.OnEnable"}));
    calls().clear();
    world.sendPause(true);
    world.sendQuit();
    engine::Object::destroy(&go);
    EXPECT_EQ(go.name(), "a");  // still present until the end of the frame
    world.step(1.0 / 60);
    // The object is already marked for destruction, yet it still gets its Update and LateUpdate
    // before OnDisable and OnDestroy at the end.
    EXPECT_EQ(calls(), (std::vector<std::string>{"A.Pause(true)", "A.Quit", "A.Update", "A.LateUpdate",
                                                 "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(FrameLoopTest, InactiveObjectsWakeOnFirstActivation) {
    auto& go = GameObject::create("sleeper");
    go.setActive(false);
    testing::nextLabel() = "S";
    go.addComponent<Recorder>();
    world.step(1.0 / 60);
    // On an inactive object not even Awake is called; it waits for the first activation together
    // with OnEnable.
    EXPECT_TRUE(calls().empty());
    go.setActive(true);
    world.step(1.0 / 60);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"S.Awake", "S.OnEnable", "S.Start", "S.Update", "S.LateUpdate"}));
}

TEST_F(FrameLoopTest, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : engine::Behaviour {
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            testing::nextLabel() = "N";
            // The flag that adds the frame number is set after Awake and OnEnable have been
            // recorded, so those two have no "@".
            gameObject().addComponent<Recorder>().withFrame = true;
        }
    };
    GameObject::create("s").addComponent<Spawner>();
    world.step(1.0 / 60);
    world.step(1.0 / 60);
    // The recorder was added during frame 0, and its Start carries frame 1: a new component does
    // not join the frame that made it.
    EXPECT_EQ(calls(), (std::vector<std::string>{"N.Awake", "N.OnEnable", "N.Start@1", "N.Update@1",
                                                 "N.LateUpdate@1"}));
}

TEST_F(FrameLoopTest, ClockInsideFrameAndFixedStep) {
    struct ClockProbe : engine::Behaviour {
        // Pairs of time and delta, noted separately for the two kinds of update, since the clock
        // reads differently inside each.
        std::vector<std::pair<float, float>> fixed, frame;
        void fixedUpdate() override { fixed.emplace_back(engine::Time::time(), engine::Time::deltaTime()); }
        void update() override { frame.emplace_back(engine::Time::time(), engine::Time::deltaTime()); }
    };
    auto& probe = GameObject::create("c").addComponent<ClockProbe>();
    world.step(0.05);  // starts the probe, two fixed steps at 0.02 and 0.04
    // A third fixed step would fall at 0.06, past the frame's 0.05. The 0.01 left over is carried
    // into the next frame.
    ASSERT_EQ(probe.fixed.size(), 2u);
    EXPECT_FLOAT_EQ(probe.fixed[0].first, 0.02f);
    EXPECT_FLOAT_EQ(probe.fixed[1].first, 0.04f);
    EXPECT_FLOAT_EQ(probe.fixed[1].second, 0.02f);
    ASSERT_EQ(probe.frame.size(), 1u);
    // The clock has already moved on by the whole delta when Update runs, so the first frame reads
    // 0.05 and not 0.
    EXPECT_FLOAT_EQ(probe.frame[0].first, 0.05f);
    EXPECT_FLOAT_EQ(probe.frame[0].second, 0.05f);
    engine::Time::setTimeScale(0.5f);
    world.step(0.1);  // scaled 0.05: fixed steps at 0.06, 0.08, 0.10
    // Two steps from the first frame and three from this one. Time scale changes how many fixed
    // steps fit, not their length.
    EXPECT_EQ(probe.fixed.size(), 5u);
    EXPECT_FLOAT_EQ(probe.frame[1].second, 0.05f);
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.1f);
    // Frames are counted from 0, so after two steps the number is 1.
    EXPECT_EQ(engine::Time::frameCount(), 1);
}

// A behaviour whose update reads a destroyed reference.
struct Dangling : engine::Behaviour {
    engine::Ref<engine::Transform> target;
    void update() override { target->setLocalPosition({1, 2, 3}); }
};
// Placed before and after the failing behaviour, these show that its failure costs the others no
// update.
struct Counter : engine::Behaviour {
    int updates = 0;
    void update() override { ++updates; }
};

TEST_F(FrameLoopTest, MissingReferenceEndsOneCallWithOneLinePerFrame) {
    engine::LogCapture log;
    auto& before = GameObject::create("before").addComponent<Counter>();
    auto& holder = GameObject::create("holder");
    auto& dangling = holder.addComponent<Dangling>();
    auto& after = GameObject::create("after").addComponent<Counter>();
    auto& target = GameObject::create("target");
    // Points to the transform, a component of the object destroyed next, so the reference must go
    // missing along with its owner.
    dangling.target = &target.transform();
    engine::Object::destroy(&target);
    for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
    EXPECT_EQ(before.updates, 3);
    EXPECT_EQ(after.updates, 3);
    // Frame 0 still sees the target (destruction is deferred), frames 1 and 2 fail.
    ASSERT_EQ(log.count("MissingReferenceError"), 2u);
    EXPECT_EQ(
        log.texts()[0],
        "error: MissingReferenceError in Dangling.Update on \"holder\": The object of type 'Transform' has "
        "been destroyed but you are still trying to access it.");
    // An emptied reference is a different fault from a destroyed one and gets its own message.
    dangling.target.reset();
    world.step(1.0 / 60);
    EXPECT_EQ(log.count("has not been assigned"), 1u);
}

}  // namespace

// A registered behaviour: its error lines name the field that was missing.
struct Orbit : engine::Behaviour {
    engine::Ref<GameObject> earth;
    engine::Ref<engine::Transform> moon;
    // Chooses which of the two references update() uses, so a test can provoke one failure at a
    // time.
    bool toEarth = true;
    void update() override {
        if (toEarth)
            earth->setActive(true);
        else
            moon->setLocalPosition({0, 0, 0});
    }
};

namespace {

TEST_F(FrameLoopTest, MissingReferenceNamesTheComponentField) {
    engine::LogCapture log;
    auto& orbit = GameObject::create("sky").addComponent<Orbit>();
    auto& moon = GameObject::create("moon");
    orbit.moon = &moon.transform();
    // `earth` was never set, so this step gives the first line.
    world.step(1.0 / 60);
    orbit.toEarth = false;
    engine::Object::destroy(&moon);
    // `moon` is marked but still there, so this step succeeds; the step after it finds it gone.
    // That is why three steps give two lines.
    world.step(1.0 / 60);
    world.step(1.0 / 60);
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{
                  "error: MissingReferenceError in Orbit.Update on \"sky\": The variable Orbit.earth of "
                  "type 'GameObject' has not been assigned.",
                  "error: MissingReferenceError in Orbit.Update on \"sky\": The object of type "
                  "'Transform' in Orbit.moon has been destroyed but you are still trying to access it."}));
}

TEST_F(FrameLoopTest, DeferredDestructionKeepsChildrenUntilFrameEnd) {
    auto& parent = GameObject::create("parent");
    auto& child = GameObject::create("child");
    child.transform().setParent(&parent.transform());
    engine::Ref<GameObject> childRef(&child);
    engine::Object::destroy(&child);
    // Until the frame ends the child stays in the tree and can still be found by its path; only
    // the mark shows what is coming.
    EXPECT_EQ(parent.transform().childCount(), 1);
    EXPECT_TRUE(child.isMarkedForDestruction());
    EXPECT_EQ(GameObject::find("parent/child"), &child);
    world.step(1.0 / 60);
    EXPECT_EQ(parent.transform().childCount(), 0);
    EXPECT_TRUE(childRef.isMissing());
    engine::Ref<GameObject> parentRef(&parent);
    // Takes effect inside the call, without a step, so the reference is missing right away.
    engine::Object::destroyImmediate(&parent);
    EXPECT_TRUE(parentRef.isMissing());
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(FrameLoopTest, DestroyingAnObjectDestroysItsTreeParentFirst) {
    auto& root = GameObject::create("root");
    auto& leaf = GameObject::create("leaf");
    leaf.transform().setParent(&root.transform());
    testing::nextLabel() = "root";
    root.addComponent<Recorder>();
    testing::nextLabel() = "leaf";
    leaf.addComponent<Recorder>();
    // Drops the Awake and OnEnable calls made while the components were being added.
    calls().clear();
    engine::Object::destroy(&root);
    world.step(1.0 / 60);
    // The whole tree is disabled before any of it is destroyed, and the parent comes first in both
    // rounds.
    EXPECT_EQ(calls(), (std::vector<std::string>{"root.Start", "leaf.Start", "root.Update", "leaf.Update",
                                                 "root.LateUpdate", "leaf.LateUpdate", "root.OnDisable",
                                                 "leaf.OnDisable", "root.OnDestroy", "leaf.OnDestroy"}));
    EXPECT_EQ(world.objectCount(), 0u);
}

// Each pass calls only the behaviours whose type declares that moment, still
// in the order they were made, with inherited overrides counted.
struct UpdatesOnly : engine::Behaviour {
    // Records the object's name, so one type can be used on several objects and still show who was
    // called.
    void update() override { record(gameObject().name() + ".Update"); }
};
struct LateOnly : engine::Behaviour {
    void lateUpdate() override { record(gameObject().name() + ".LateUpdate"); }
};
// Declares just lateUpdate() itself; its Update comes from the base and has to be counted too.
struct UpdatesAndLate : UpdatesOnly {
    void lateUpdate() override { record(gameObject().name() + ".LateUpdate"); }
};

TEST_F(FrameLoopTest, PassesCallTheBehavioursThatDeclareThemInCreationOrder) {
    // One bit for each pass: 0b001 fixed update, 0b010 update, 0b100 late update. UpdatesAndLate
    // combines an inherited 0b010 with its own 0b100 into 0b110.
    EXPECT_EQ(engine::behaviourPhasesOf<UpdatesOnly>(), 0b010);
    EXPECT_EQ(engine::behaviourPhasesOf<LateOnly>(), 0b100);
    EXPECT_EQ(engine::behaviourPhasesOf<UpdatesAndLate>(), 0b110);
    EXPECT_EQ(engine::behaviourPhasesOf<StepProbe>(), 0b111);
    // Behaviours made by type name (scene files) take the mask from reflection.
    EXPECT_EQ(engine::TypeRegistry::instance().find<Orbit>()->behaviourPhases(), engine::UpdatePhase);
    GameObject::create("a").addComponent<LateOnly>();
    auto& b = GameObject::create("b");
    b.addComponent<UpdatesAndLate>();
    GameObject::create("c").addComponent<UpdatesOnly>();
    auto& d = GameObject::create("d");
    d.addComponent<LateOnly>();
    world.step(1.0 / 60);
    // Each pass goes through all objects before the next begins, so "a", although made first,
    // comes after both updates.
    EXPECT_EQ(calls(), (std::vector<std::string>{"b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                                                 "d.LateUpdate"}));
    calls().clear();
    // Removes a behaviour listed in two passes; it must vanish from both while the others keep
    // their order.
    engine::Object::destroyImmediate(&b);
    world.step(1.0 / 60);
    EXPECT_EQ(calls(), (std::vector<std::string>{"c.Update", "a.LateUpdate", "d.LateUpdate"}));
}

// What a behaviour's update does to the ones after it shows in the same pass;
// a failure costs one line and the pass goes on after it.
struct Actor : engine::Behaviour {
    // What the test wants done during this update; left empty, the behaviour just records its
    // call.
    std::function<void()> onUpdate;
    void update() override {
        // Comes before the action, so an actor that throws or destroys itself is still in the
        // list.
        record(gameObject().name() + ".Update");
        if (onUpdate) onUpdate();
    }
};

TEST_F(FrameLoopTest, APassSeesWhatEarlierCallsChangeInTheSameFrame) {
    // One change made by "a" in its update, with the names expected to update in that frame and
    // the number of error lines it may cost. "b" and "c" come after "a", so they show the effect.
    struct Case {
        const char* what;
        std::function<void(Actor& a, Actor& b)> act;
        std::vector<std::string> expected;
        std::size_t errorLines;
    };
    const std::vector<Case> cases = {
        {"disables the next", [](Actor&, Actor& b) { b.setEnabled(false); }, {"a", "c"}, 0},
        {"disables and enables it again",
         [](Actor&, Actor& b) {
             b.setEnabled(false);
             // Switched off and on before its turn comes, "b" keeps its place and is called as
             // usual.
             b.setEnabled(true);
         },
         {"a", "b", "c"},
         0},
        {"deactivates its object", [](Actor&, Actor& b) { b.gameObject().setActive(false); }, {"a", "c"}, 0},
        {"moves it under an inactive parent",
         [](Actor&, Actor& b) {
             auto& shelf = GameObject::create("shelf");
             shelf.setActive(false);
             // "b" itself stays enabled; it is the inactive parent above it that takes it out of
             // the pass.
             b.transform().setParent(&shelf.transform());
         },
         {"a", "c"},
         0},
        {"destroys it now",
         [](Actor&, Actor& b) { engine::Object::destroyImmediate(&b.gameObject()); },
         {"a", "c"},
         0},
        {"fails", [](Actor&, Actor&) { throw std::runtime_error("boom"); }, {"a", "b", "c"}, 1},
        {"destroys itself, then fails",
         [](Actor& a, Actor&) {
             // The actor is gone by the time the exception leaves its update, and still the
             // failure must be logged and the pass go on to "b" and "c".
             engine::Object::destroyImmediate(&a.gameObject());
             throw std::runtime_error("boom");
         },
         {"a", "b", "c"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh world, so an object destroyed or moved in one case is absent from
        // the next.
        World caseWorld;
        engine::LogCapture log;
        auto& a = GameObject::create("a").addComponent<Actor>();
        auto& b = GameObject::create("b").addComponent<Actor>();
        GameObject::create("c").addComponent<Actor>();
        // A first frame with no action gets the actors started, and its calls are cleared, so the
        // list below holds the second frame alone.
        caseWorld.step(1.0 / 60);
        calls().clear();
        // Just "a" gets an action; "b" and "c" merely record.
        a.onUpdate = [&c, &a, &b] { c.act(a, b); };
        caseWorld.step(1.0 / 60);
        std::vector<std::string> expected;
        for (const std::string& name : c.expected) expected.push_back(name + ".Update");
        EXPECT_EQ(calls(), expected);
        EXPECT_EQ(log.count("error: Exception in"), c.errorLines);
    }
}

}  // namespace
}  // namespace arbook

// The field names given here are the ones the error lines print, as in "Orbit.earth"; the base
// tells reflection that the type is a behaviour.
ARBOOK_REGISTER(arbook::Orbit) {
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("earth", &arbook::Orbit::earth)
        .field("moon", &arbook::Orbit::moon);
}
