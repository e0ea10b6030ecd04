// Trigger reports: which pairs report, enter/stay/exit over the fixed steps,
// their order within one step, and the ends made by disabling, deactivating
// and destroying.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/narrow_phase.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/trigger_handler.hpp"

namespace arbook::engine::trigger_test {
namespace {

// Writes "object enter other" lines to a shared journal.
class Recorder : public Behaviour, public TriggerHandler {
public:
    // Borrowed from the fixture and never checked for null, so it must be set before the first
    // report can arrive.
    std::vector<std::string>* journal = nullptr;
    void OnTriggerEnter(Collider& other) override { note("enter", other); }
    void OnTriggerStay(Collider& other) override { note("stay", other); }
    void OnTriggerExit(Collider& other) override { note("exit", other); }
    // Keeps the delta time read during the latest report and stays at zero until one arrives.
    float deltaSeen = 0.0f;

private:
    // Reads the clock inside the callback, because the value a handler sees during a fixed step is
    // what the tests compare. The line starts with the object that hears the report, so "Zone
    // enter Visitor" was written by the recorder on Zone.
    void note(const char* what, Collider& other) {
        deltaSeen = Time::deltaTime();
        journal->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
};

// Throws on enter only, so one overlap gives one exception however many steps it lasts.
class Thrower : public Behaviour, public TriggerHandler {
public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("broken handler"); }
};

class TriggerTest : public ::testing::Test {
public:
    // A sphere of radius 0.5 at x, with a recorder.
    GameObject& ball(const std::string& name, float x, bool trigger) {
        // Nothing steps the world while the object is being built, so the recorder has its journal
        // before any report can reach it. Two such balls have a radius sum of 1.0, the distance
        // against which the tests place their objects.
        GameObject& object = GameObject::create(name);
        object.transform().setPosition({x, 0, 0});
        object.addComponent<SphereCollider>().setIsTrigger(trigger);
        object.addComponent<Recorder>().journal = &journal;
        return object;
    }
    // Advances by exactly one fixed step, so each call gives at most one round of reports for a
    // pair.
    void fixedStep() { world.step(0.02); }
    // Returns the lines so far and leaves the journal empty, so each expectation covers only what
    // happened since the previous call.
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    // Outlives the world: tearing the world down ends the overlaps, and the
    // recorders write those exits too.
    std::vector<std::string> journal;
    // Members are destroyed in reverse order of declaration, so this must stay below the journal.
    World world;
};

using Lines = std::vector<std::string>;

TEST_F(TriggerTest, EnterAndStayOnTheFirstStepThenStayThenExit) {
    GameObject& zone = ball("Zone", 0, true);
    GameObject& visitor = ball("Visitor", 5, false);
    fixedStep();
    EXPECT_TRUE(take().empty());

    visitor.transform().setPosition({0.9f, 0, 0});
    fixedStep();
    // Both sides hear the enter before either hears a stay, and the first step of an overlap
    // already brings the stay. The side with the trigger comes first here.
    EXPECT_EQ(take(),
              (Lines{"Zone enter Visitor", "Visitor enter Zone", "Zone stay Visitor", "Visitor stay Zone"}));
    fixedStep();
    EXPECT_EQ(take(), (Lines{"Zone stay Visitor", "Visitor stay Zone"}));

    visitor.transform().setPosition({1.1f, 0, 0});
    fixedStep();
    // The step that finds the pair apart brings the exit and no further stay.
    EXPECT_EQ(take(), (Lines{"Zone exit Visitor", "Visitor exit Zone"}));
    // A second step at the same distance shows that the exit is told once.
    fixedStep();
    EXPECT_TRUE(take().empty());
    (void)zone;
}

// Each half leaves out one condition. The solids are 0.5 apart and overlap without a trigger,
// while the twin has a trigger but meets only a collider of its own object. It stands at 10 so
// that it cannot touch the solids.
TEST_F(TriggerTest, OnlyPairsWithATriggerOnDifferentObjectsReport) {
    ball("SolidA", 0, false);
    ball("SolidB", 0.5f, false);
    GameObject& twin = ball("Twin", 10, true);
    twin.addComponent<BoxCollider>();  // a second collider on the same object
    fixedStep();
    EXPECT_TRUE(take().empty());
}

TEST_F(TriggerTest, OneStepPerFixedStepWithTheFixedDelta) {
    ball("Zone", 0, true);
    GameObject& visitor = ball("Visitor", 0.5f, false);
    // 0.1 s of frame time holds five fixed steps of 0.02 s.
    world.step(0.1);
    // All five steps ran inside the one call above, so their reports are counted together here.
    const Lines lines = take();
    // The stay comes in each of the five steps, the first included, while the enter belongs to the
    // first alone.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Zone stay Visitor"), 5);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Zone enter Visitor"), 1);
    // The handler must see the length of the fixed step, 0.02, and not the 0.1 of the frame that
    // contained it.
    EXPECT_FLOAT_EQ(visitor.getComponent<Recorder>()->deltaSeen, 0.02f);
}

// First and Second lie 1.0 apart and touch each other, but neither is a trigger, so only their
// pairs with Zone report.
TEST_F(TriggerTest, ALeaverIsToldBeforeTheOnesThatStayReportOnTheSameStep) {
    ball("Zone", 0, true);
    GameObject& first = ball("First", 0.5f, false);
    ball("Second", -0.5f, false);
    fixedStep();
    // Enters for all new pairs come first, then the stays, and both follow the order in which the
    // pairs began.
    EXPECT_EQ(take(), (Lines{"Zone enter First", "First enter Zone", "Zone enter Second", "Second enter Zone",
                             "Zone stay First", "First stay Zone", "Zone stay Second", "Second stay Zone"}));

    first.transform().setPosition({3, 0, 0});
    fixedStep();
    // The exit of First precedes the stay of Second although both belong to the same step.
    EXPECT_EQ(take(), (Lines{"Zone exit First", "First exit Zone", "Zone stay Second", "Second stay Zone"}));

    // Coming back joins at the end of the order in which pairs began.
    first.transform().setPosition({0.5f, 0, 0});
    fixedStep();
    // Second has now been in the zone longer, so its stay comes before that of First, the reverse
    // of the first step.
    EXPECT_EQ(take(), (Lines{"Zone enter First", "First enter Zone", "Zone stay Second", "Second stay Zone",
                             "Zone stay First", "First stay Zone"}));
}

// Each case ends the same overlap in another way and expects the exit during that call, before any
// further step. What differs is whether the visitor's own recorder can still hear it.
TEST_F(TriggerTest, SwitchingAColliderOffEndsItsOverlapsAtOnce) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. The destroying
        // case therefore finds its world through World::current().
        void (*end)(GameObject& visitor);
        bool visitorHears;  // its own handlers still run when only the collider goes
    };
    const Case cases[] = {
        {"collider disabled", [](GameObject& v) { v.getComponent<Collider>()->setEnabled(false); }, true},
        {"object deactivated", [](GameObject& v) { v.setActive(false); }, false},
        {"object destroyed now", [](GameObject& v) { World::current().destroyImmediate(&v); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& zone = ball("Zone", 0, true);
        GameObject& visitor = ball("Visitor", 0.5f, false);
        fixedStep();
        // Drops the enter and stay lines of the first step, so that only the lines caused by
        // ending the overlap remain.
        take();
        c.end(visitor);
        // The zone hears the exit in all three cases. The visitor hears it only when its collider
        // alone was switched off, since its recorder is then still active.
        Lines expected{"Zone exit Visitor"};
        if (c.visitorHears) expected.push_back("Visitor exit Zone");
        EXPECT_EQ(take(), expected);
        fixedStep();
        EXPECT_TRUE(take().empty()) << "the ended overlap is not reported again";
        world.destroyImmediate(&zone);
        // Removes the visitor that is still active. The destroyed one is gone and must not be
        // touched again, and the deactivated one stays behind switched off, where it cannot meet
        // the next case's zone.
        if (c.visitorHears) world.destroyImmediate(&visitor);
        // Drops any lines written during the cleanup, so the next case starts with an empty
        // journal.
        take();
    }
}

TEST_F(TriggerTest, DeferredDestructionEndsTheOverlapAtTheEndOfTheFrame) {
    GameObject& zone = ball("Zone", 0, true);
    ball("Visitor", 0.5f, false);
    fixedStep();
    take();
    // Only marks the object, so the pair is still there for the next fixed step and the exit
    // follows at the end of that frame.
    Object::destroy(&zone);
    // The destroyed side hears nothing more; the other hears the stay of the
    // frame's fixed step and then the exit from the destruction.
    fixedStep();
    EXPECT_EQ(take(), (Lines{"Visitor stay Zone", "Visitor exit Zone"}));
    fixedStep();
    EXPECT_TRUE(take().empty());
}

TEST_F(TriggerTest, ReportsReachOnlyEnabledHandlersEachBehindTheBoundary) {
    // Must exist before the step, since the exception is logged while the reports are being
    // delivered.
    LogCapture log;
    GameObject& zone = ball("Zone", 0, true);
    // Sits between the two recorders in the order of adding. If an exception ended the delivery
    // for the object, a recorder would miss its line and the count below would not reach two.
    zone.addComponent<Thrower>();
    auto& second = zone.addComponent<Recorder>();
    second.journal = &journal;
    GameObject& visitor = ball("Visitor", 0.5f, false);
    // Switches off the recorder alone. The visitor's collider stays on, so the zone still has
    // something to report.
    visitor.getComponent<Recorder>()->setEnabled(false);
    fixedStep();
    const Lines lines = take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Zone enter Visitor"), 2)
        << "both recorders on the zone";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Visitor enter Zone"), 0)
        << "a disabled handler hears nothing";
    // The thrower also receives the stay in this step but does not override it, hence exactly one
    // logged exception.
    EXPECT_EQ(log.count("error: Exception in"), 1u);
    EXPECT_TRUE(log.contains(".OnTriggerEnter on \"Zone\": broken handler"));
}

// The zone's recorder was added before the stopper, so it writes the enter first. The stopper then
// disables the visitor's collider, which sends both exits at once, and the visitor's enter and
// both stays of that step are dropped.
TEST_F(TriggerTest, AHandlerThatSwitchesTheOtherColliderOffEndsTheRestOfItsReports) {
    class Stopper : public Behaviour, public TriggerHandler {
    public:
        void OnTriggerEnter(Collider& other) override { other.setEnabled(false); }
    };
    GameObject& zone = ball("Zone", 0, true);
    zone.addComponent<Stopper>();
    ball("Visitor", 0.5f, false);
    fixedStep();
    EXPECT_EQ(take(), (Lines{"Zone enter Visitor", "Zone exit Visitor", "Visitor exit Zone"}));
}

// Shapes whose world bounds meet but whose exact shapes may not.
TEST_F(TriggerTest, ExactShapesDecideOverlaps) {
    // Builds two objects and states whether their shapes overlap. No step is taken, so this tests
    // the geometry apart from the reporting.
    struct Case {
        const char* name;
        void (*build)(GameObject& a, GameObject& b);
        bool overlap;
    };
    // Sizes not set in a case are the defaults: a sphere of radius 0.5, a box reaching 0.5 from
    // its centre along each axis, and an upright capsule of radius 0.5.
    const Case cases[] = {
        {"spheres touching",
         [](GameObject& a, GameObject& b) {
             a.addComponent<SphereCollider>();
             b.addComponent<SphereCollider>();
             // The centre distance equals the radius sum of 1.0 exactly, so mere contact counts as
             // an overlap.
             b.transform().setPosition({1.0f, 0, 0});
         },
         true},
        {"sphere off a box corner",
         [](GameObject& a, GameObject& b) {
             a.addComponent<BoxCollider>();
             b.addComponent<SphereCollider>();
             b.transform().setPosition({0.85f, 0.85f, 0});  // 0.495 from the corner
         },
         true},
        {"sphere beyond a box corner",
         [](GameObject& a, GameObject& b) {
             a.addComponent<BoxCollider>();
             b.addComponent<SphereCollider>();
             b.transform().setPosition({0.9f, 0.9f, 0});  // corner distance 0.566 > 0.5
         },
         false},
        {"turned boxes corner to corner",
         [](GameObject& a, GameObject& b) {
             a.addComponent<BoxCollider>();
             a.transform().setRotation(Quaternion::euler(0, 0, 45));
             b.addComponent<BoxCollider>();
             b.transform().setRotation(Quaternion::euler(0, 0, 45));
             // Along the diagonal each box reaches 0.5 from its centre, 1.0 together, while the
             // centres are 1.27 apart. The bounds reach 0.707 along each axis, 1.41 together,
             // which is more than 0.9, so a test of bounds alone would answer wrongly.
             b.transform().setPosition({0.9f, 0.9f, 0});  // bounds meet, diamonds do not
         },
         false},
        {"turned box reaching with its corner",
         [](GameObject& a, GameObject& b) {
             a.addComponent<BoxCollider>();
             a.transform().setRotation(Quaternion::euler(0, 0, 45));
             b.addComponent<BoxCollider>();
             b.transform().setPosition({1.15f, 0, 0});  // corner at 0.707 reaches past 0.65
         },
         true},
        {"capsule lying across a box",
         [](GameObject& a, GameObject& b) {
             a.addComponent<BoxCollider>();
             auto& capsule = b.addComponent<CapsuleCollider>();
             // The direction is an axis number with 0 for x, so the length runs across the box and
             // only the radius matters in y.
             capsule.setDirection(0);
             capsule.setHeight(4);
             b.transform().setPosition({0, 0.9f, 0});  // radius 0.5 reaches 0.4 < 0.5
         },
         true},
        {"capsule end short of a sphere",
         [](GameObject& a, GameObject& b) {
             a.addComponent<SphereCollider>();
             b.addComponent<CapsuleCollider>();        // along y, caps at y = ±0.5
             // The 1.6 exceeds the two radii together, 1.0, so a gap of 0.6 remains.
             b.transform().setPosition({0, 2.1f, 0});  // lower cap centre 1.6 from the sphere
         },
         false},
        {"parallel capsules side by side",
         [](GameObject& a, GameObject& b) {
             a.addComponent<CapsuleCollider>();
             b.addComponent<CapsuleCollider>();
             // The shift of 0.3 along y leaves the straight parts side by side, so the distance
             // between the axes is 0.95, just under the radius sum of 1.0.
             b.transform().setPosition({0.95f, 0.3f, 0});
         },
         true},
    };
    // Earlier objects stay in the world at overlapping places. That does no harm because each
    // check is given its two shapes directly.
    for (const Case& c : cases) {
        GameObject& a = GameObject::create(std::string(c.name) + " A");
        GameObject& b = GameObject::create(std::string(c.name) + " B");
        c.build(a, b);
        EXPECT_EQ(overlaps(worldShape(*a.getComponent<Collider>()), worldShape(*b.getComponent<Collider>())),
                  c.overlap)
            << c.name;
    }
}

}  // namespace
}  // namespace arbook::engine::trigger_test
