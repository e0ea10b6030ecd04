/*
 * Exercises delayed calls by method name on a behaviour: the frame they land on, how they are
 * cancelled and what happens to names that cannot be called. A Caller schedules its queued
 * requests from its own update, the methods leave "what@frame" strings in marks, and the tests
 * compare that list with the calls they expect. The fixture empties marks for each test and steps
 * a World frame by frame. The first step is frame 0, so a 0.1 s request made there at 60 frames a
 * second lands on frame 6.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {
namespace invoke_test {

// "what@frame" for every call a Caller gets, its own updates included, so a
// test sees where in the frame an Invoke lands. Kept outside the callers so
// that it outlives the destroyed ones.
std::vector<std::string> marks;

class Caller : public Behaviour {
public:
    // Off by default, as the update marks would break the tests that compare the whole of marks.
    bool recordUpdates = false;
    // Requests made from the next update, as a behaviour would make them.
    std::vector<std::pair<std::string, float>> requests;

    void update() override {
        if (recordUpdates) mark("update");
        for (const auto& [name, time] : requests) Invoke(name, time);
        // Without this every later update would schedule the same requests again.
        requests.clear();
    }

    void Ping() { mark("Ping"); }
    void Pong() { mark("Pong"); }
    void Take(int) { mark("Take"); }
    void Fail() { throw std::runtime_error("boom"); }
    // Schedules itself again, as a repeating call would.
    void Again() {
        // The pending state is read while the call itself runs, so the mark shows whether a
        // request still counts as pending during its own call.
        mark(IsInvoking("Again") ? "Again(pending)" : "Again");
        // Ends the chain after three marks. The mark above is added first, so the third call finds
        // a size of 3 and schedules nothing.
        if (marks.size() < 3) Invoke("Again", 0.1f);
    }
    Routine Blink() {
        mark("Blink");
        co_await nextFrame();
        mark("Blink.next");
    }

    void mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(Time::frameCount())); }

private:
    // The registration below sits outside the class and takes the address of the private Hidden,
    // which needs this access.
    ARBOOK_REFLECTION_ACCESS(Caller);
    void Hidden() { mark("Hidden"); }
    void Unbound() { mark("Unbound"); }
};

}  // namespace invoke_test

ARBOOK_REGISTER(invoke_test::Caller) {
    using C = invoke_test::Caller;
    // Invoke finds methods by the strings given here, so a method left out, as Unbound is, stays
    // unknown to it by name. Take is listed although it needs an argument, to cover a bound method
    // that still cannot be invoked.
    t.component()
        .base<Behaviour>()
        .method("Ping", &C::Ping)
        .method("Pong", &C::Pong)
        .method("Take", &C::Take)
        .method("Fail", &C::Fail)
        .method("Again", &C::Again)
        .method("Blink", &C::Blink)
        .method("Hidden", &C::Hidden, Reachable);
}

namespace {

using invoke_test::Caller;
using invoke_test::marks;
using Marks = std::vector<std::string>;

// Members are initialised in declaration order, so world and log exist before GameObject::create
// runs for caller. The constructor body comes last and drops whatever an earlier test left in
// marks.
class InvokeTest : public ::testing::Test {
protected:
    InvokeTest() { marks.clear(); }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    // Runs frame 0 with the request made from the caller's update.
    void request(std::string name, float time, double dt = 1.0 / 60) {
        caller.requests.emplace_back(std::move(name), time);
        world.step(dt);
    }
    World world;
    LogCapture log;
    Caller& caller = GameObject::create("caller").addComponent<Caller>();
};

TEST_F(InvokeTest, RunsOnTheFrameASecondsWaitWould) {
    struct Case {
        float time;
        double dt;
        std::int64_t frame;
    };
    // A wait is counted from the frame of the request: 1 s at 0.25 s a frame gives frame 4, 0.5 s
    // at 0.1 gives frame 5. Zero and negative times land on frame 1, never within the requesting
    // frame.
    for (Case c : {Case{0.2f, 1.0 / 60, 12}, Case{0.0f, 1.0 / 60, 1}, Case{-1.0f, 1.0 / 60, 1},
                   Case{1.0f, 0.25, 4}, Case{0.5f, 0.1, 5}}) {
        // A new World for each case starts the frame count at 0 again, which the expected frame
        // numbers rely on.
        World w;
        marks.clear();
        auto& probe = GameObject::create("probe").addComponent<Caller>();
        probe.requests.emplace_back("Ping", c.time);
        std::int64_t frame = 0;
        // Stops at the first mark. The limit of 40 frames turns a call that never comes into a
        // failed comparison instead of an endless loop.
        for (; frame < 40 && marks.empty(); ++frame) w.step(c.dt);
        EXPECT_EQ(marks, Marks{"Ping@" + std::to_string(c.frame)})
            << "Invoke after " << c.time << " s at dt " << c.dt;
    }
}

TEST_F(InvokeTest, CallComesInTheRoutineStepAfterTheUpdate) {
    caller.recordUpdates = true;
    request("Ping", 0.2f);
    marks.clear();
    frames(12);
    ASSERT_GE(marks.size(), 2u);
    // Only the last two marks matter, since frames 1 to 11 each add an update mark of their own.
    // Their order shows that the call follows the update of the same frame.
    EXPECT_EQ(Marks(marks.end() - 2, marks.end()), (Marks{"update@12", "Ping@12"}));
    EXPECT_FALSE(caller.IsInvoking("Ping"));
}

TEST_F(InvokeTest, TimeIsScaled) {
    world.step(1.0 / 60);
    Time::setTimeScale(0.5f);
    // The request is made on frame 1, after the unscaled frame 0. At half speed each frame adds
    // 1/120 s, so 0.2 s takes 24 frames and the call lands on frame 25; the 23 frames below end at
    // frame 24, one short.
    request("Ping", 0.2f);
    frames(23);
    EXPECT_TRUE(marks.empty());
    frames(1);
    EXPECT_EQ(marks, Marks{"Ping@25"});
    // The scale is set through a static call and not on this fixture's world, so it is put back by
    // hand.
    Time::setTimeScale(1.0f);
}

TEST_F(InvokeTest, CancelByNameLeavesTheOthers) {
    caller.requests = {{"Ping", 0.1f}, {"Pong", 0.1f}, {"Ping", 0.2f}};
    frames(1);
    EXPECT_TRUE(caller.IsInvoking("Ping"));
    EXPECT_TRUE(caller.IsInvoking("Pong"));
    EXPECT_FALSE(caller.IsInvoking("Take"));
    // Removes both pending Pings, the one due on frame 6 and the one due on frame 12; the 20
    // frames below run past both.
    caller.CancelInvoke("Ping");
    EXPECT_FALSE(caller.IsInvoking("Ping"));
    EXPECT_TRUE(caller.IsInvoking("Pong"));
    frames(20);
    EXPECT_EQ(marks, Marks{"Pong@6"});
}

TEST_F(InvokeTest, CancelAllLeavesOtherRoutines) {
    struct Probe {
        static Routine tick(Caller& c) {
            co_await seconds(0.1f);
            c.mark("tick");
        }
    };
    caller.requests = {{"Ping", 0.1f}, {"Pong", 0.05f}};
    frames(1);
    // Started after frame 0 has run, its 0.1 s wait still ends on frame 6, and CancelInvoke
    // without a name must not touch it.
    caller.startCoroutine(Probe::tick(caller));
    caller.CancelInvoke();
    EXPECT_FALSE(caller.IsInvoking("Ping"));
    EXPECT_FALSE(caller.IsInvoking("Pong"));
    frames(20);
    EXPECT_EQ(marks, Marks{"tick@6"});
}

TEST_F(InvokeTest, EachRequestRunsOnce) {
    // Two equal requests are kept apart and not merged, and the four frames after frame 1 show
    // that neither repeats.
    caller.requests = {{"Ping", 0.0f}, {"Ping", 0.0f}};
    frames(5);
    EXPECT_EQ(marks, (Marks{"Ping@1", "Ping@1"}));
}

TEST_F(InvokeTest, ACallThatSchedulesItselfSeesOnlyTheNewRequest) {
    request("Again", 0.0f);
    frames(20);
    // Each call asks for 0.1 s more, six frames on: 1, 7, 13. No mark reads "Again(pending)", so a
    // request stops counting as pending before its method runs.
    EXPECT_EQ(marks, (Marks{"Again@1", "Again@7", "Again@13"}));
}

TEST_F(InvokeTest, DestroyingTheBehaviourCancels) {
    request("Ping", 0.1f);
    Object::destroy(&caller);
    frames(20);
    EXPECT_TRUE(marks.empty());
}

TEST_F(InvokeTest, DestroyingTheObjectCancels) {
    Caller& other = GameObject::create("other").addComponent<Caller>();
    other.requests.emplace_back("Ping", 0.1f);
    request("Ping", 0.1f);
    Object::destroy(&caller.gameObject());
    frames(20);
    // Both callers asked for frame 6, each on its own object; the single mark comes from the one
    // left alive.
    EXPECT_EQ(marks, Marks{"Ping@6"});
}

// Deactivation ends an Invoke as it ends every routine of the object;
// disabling the behaviour alone lets it run.
TEST_F(InvokeTest, DeactivationCancelsButDisablingDoesNot) {
    request("Ping", 0.1f);
    caller.setEnabled(false);
    frames(10);
    EXPECT_EQ(marks, Marks{"Ping@6"});

    marks.clear();
    caller.Invoke("Ping", 0.1f);
    caller.gameObject().setActive(false);
    // Cancelled at once, before any frame runs, and switching the object on again does not bring
    // the call back.
    EXPECT_FALSE(caller.IsInvoking("Ping"));
    caller.gameObject().setActive(true);
    frames(20);
    EXPECT_TRUE(marks.empty());
}

TEST_F(InvokeTest, NothingIsScheduledOnAnInactiveObject) {
    frames(1);
    caller.gameObject().setActive(false);
    caller.Invoke("Ping", 0.0f);
    EXPECT_FALSE(caller.IsInvoking("Ping"));
    caller.gameObject().setActive(true);
    frames(5);
    EXPECT_TRUE(marks.empty());
    // An inactive object drops the request silently, unlike an unknown name, which warns.
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(InvokeTest, UnknownNamesWarnAndScheduleNothing) {
    // Unbound is private and not registered; Take needs an argument.
    for (const char* name : {"Missing", "Unbound", "Take", "ping"}) {
        log.clear();
        caller.Invoke(name, 0.0f);
        EXPECT_EQ(log.texts(),
                  std::vector<std::string>{std::string("warning: Trying to Invoke method: Caller.") + name +
                                           " couldn't be called."});
        EXPECT_FALSE(caller.IsInvoking(name));
    }
    frames(3);
    EXPECT_TRUE(marks.empty());
}

TEST_F(InvokeTest, ReachesAPrivateMethodBoundOnPurpose) {
    request("Hidden", 0.0f);
    frames(1);
    EXPECT_EQ(marks, Marks{"Hidden@1"});
}

TEST_F(InvokeTest, AMethodReturningARoutineStartsItOnTheBehaviour) {
    request("Blink", 0.0f);
    frames(2);
    // The body up to the first co_await runs on the frame of the call, the rest one frame later.
    EXPECT_EQ(marks, (Marks{"Blink@1", "Blink.next@2"}));
}

TEST_F(InvokeTest, AFailingCallWritesOneLineAndTheFrameGoesOn) {
    caller.requests = {{"Fail", 0.0f}, {"Ping", 0.0f}};
    frames(3);
    // The log names class, method and object once for the failure, and the Ping due on the same
    // frame still runs after it.
    EXPECT_EQ(log.texts(), std::vector<std::string>{"error: Exception in Caller.Fail on \"caller\": boom"});
    EXPECT_EQ(marks, Marks{"Ping@1"});
}

}  // namespace
}  // namespace arbook::engine
