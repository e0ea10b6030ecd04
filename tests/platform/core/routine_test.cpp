/*
 * Drives routines through a world one step at a time and checks in which frame each wait ends, and
 * what stops a routine for good. Routines write marks stamped with the current frame into the
 * behaviour that hosts them, and tests compare the whole list, so order, timing and unwanted
 * resumes show up together. Shared counters held in routine frames reveal when a frame is
 * destroyed, and captured log text shows how failures are reported. Most tests step once before
 * starting a routine, so that its first part runs with the frame count at 0 and its next-frame
 * waits end in frame 1.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/async_operation.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Routine;
using engine::World;

// Each mark reads as text, "@" and the frame count at the time of the call: "end" marked in frame
// 12 is stored as "end@12".
struct Host : engine::Behaviour {
    std::vector<std::string> marks;
    void mark(const std::string& what) {
        marks.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
    }
};

// Done after a set number of async steps.
struct CountdownOperation : engine::AsyncOperation {
    int steps;
    explicit CountdownOperation(int n) : steps(n) {}
    bool advance() override {
        // With 2 steps the first call leaves 1 and reports not done; the second reaches 0 and
        // finishes. A start value of 0 or 1 finishes on the first call.
        if (--steps > 0) return false;
        finish();
        return true;
    }
};

class RoutineTest : public ::testing::Test {
protected:
    // Created on first use and then reused, so a test that doesn't ask for it has no extra object
    // in its world. The pointer is cached without ownership and isn't refreshed, so the object
    // must not be destroyed while a test still calls this.
    Host& host() {
        if (!host_) host_ = &GameObject::create("host").addComponent<Host>();
        return *host_;
    }
    // The first step is frame 0, so after n steps of a new world the frame count stands at n - 1.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    World world;
    Host* host_ = nullptr;
};

// The routine keeps only a reference to the host, which must therefore outlive every resume.
Routine waitSeconds(Host& h, float s) {
    h.mark("begin");
    co_await engine::seconds(s);
    h.mark("end");
}

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCall) {
    frames(1);
    host().startCoroutine(waitSeconds(host(), 1.0f));
    EXPECT_EQ(host().marks, (std::vector<std::string>{"begin@0"}));
}

TEST_F(RoutineTest, SecondsResumeOnTheDocumentedFrame) {
    struct Case {
        float seconds;
        double dt;
        std::int64_t frame;
    };
    // A wait ends in the first frame by which enough time has passed, and no earlier than the next
    // one: 1 second at 0.25 a frame ends in frame 4, while 0 and 0.01 seconds both take until
    // frame 1.
    for (Case c : {Case{0.2f, 1.0 / 60, 12}, Case{0.0f, 1.0 / 60, 1}, Case{1.0f, 0.25, 4}, Case{0.5f, 0.1, 5},
                   Case{0.01f, 1.0 / 60, 1}}) {
        World w;
        auto& h = GameObject::create("h").addComponent<Host>();
        // Stays negative until the routine resumes; that ends the stepping loop early, and a
        // routine that hasn't resumed within 40 steps fails the comparison.
        std::int64_t resumed = -1;
        struct Probe {
            static Routine run(float s, std::int64_t& out) {
                co_await engine::seconds(s);
                out = engine::Time::frameCount();
            }
        };
        // Start inside frame 0, as a behaviour's update would.
        w.addHook(engine::FrameStep::Animation, [&] {
            // The hook runs in later steps too, so the frame check keeps it from starting the
            // routine again.
            if (engine::Time::frameCount() == 0) h.startCoroutine(Probe::run(c.seconds, resumed));
        });
        for (int i = 0; i < 40 && resumed < 0; ++i) w.step(c.dt);
        EXPECT_EQ(resumed, c.frame) << "seconds(" << c.seconds << ") at dt " << c.dt;
    }
}

TEST_F(RoutineTest, EndOfFrameAndNextFrame) {
    struct Fixed : Host {
        void fixedUpdate() override {
            // The first mark is written inside the starting call, so the list is no longer empty
            // if another fixed update falls in frame 1, and no second routine begins.
            if (engine::Time::frameCount() == 1 && marks.empty()) startCoroutine(run());
        }
        Routine run() {
            mark("fixed");
            co_await engine::endOfFrame();
            mark("endOfFrame");
            // Awaited while frame 1 is already at its end, so it lasts until the end of frame 2
            // instead of resuming at once.
            co_await engine::endOfFrame();
            mark("endOfFrame");
            co_await engine::nextFrame();
            mark("nextFrame");
        }
    };
    auto& f = GameObject::create("f").addComponent<Fixed>();
    frames(5, 0.02);
    EXPECT_EQ(f.marks, (std::vector<std::string>{"fixed@1", "endOfFrame@1", "endOfFrame@2", "nextFrame@3"}));
}

TEST_F(RoutineTest, WaitsForAnOperationAndForAnotherRoutine) {
    auto op = std::make_shared<CountdownOperation>(2);  // finishes at the end of frame 1
    world.addOperation(op);
    struct Probe {
        static Routine inner(Host& h) {
            co_await engine::nextFrame();
            co_await engine::nextFrame();
            h.mark("inner");
        }
        static Routine outer(Host& h, engine::AsyncOperationPtr op) {
            co_await engine::until(op);
            h.mark("op");
            co_await engine::until(op);  // already done: goes on at once
            h.mark("again");
            // Starts in frame 2 and waits twice, so it ends in frame 4; the outer routine goes on
            // within that same frame.
            co_await inner(h);
            h.mark("outer");
        }
    };
    // Uses up the first of the operation's two steps before anything waits on it.
    frames(1);
    host().startCoroutine(Probe::outer(host(), op));
    frames(6);
    EXPECT_EQ(host().marks, (std::vector<std::string>{"op@2", "again@2", "inner@4", "outer@4"}));
}

TEST_F(RoutineTest, DestroyedOrDeactivatedOwnerNeverResumes) {
    auto tracker = std::make_shared<int>(0);
    struct Probe {
        static Routine run(Host& h, std::shared_ptr<int> keep) {
            for (;;) {
                co_await engine::nextFrame();
                h.mark("tick");
                ++*keep;
            }
        }
    };
    frames(1);
    host().startCoroutine(Probe::run(host(), tracker));
    frames(2);
    EXPECT_EQ(*tracker, 2);
    // One share is the test's, the other the routine frame's, so the count tells whether the frame
    // still exists.
    EXPECT_EQ(tracker.use_count(), 2);
    host().setEnabled(false);  // disabling alone keeps routines running
    frames(1);
    EXPECT_EQ(*tracker, 3);
    host().gameObject().setActive(false);
    EXPECT_EQ(tracker.use_count(), 1);  // the frame and its locals are gone
    // Activating the object again doesn't bring back its ended routines, so the counter stays at
    // 3.
    host().gameObject().setActive(true);
    frames(2);
    EXPECT_EQ(*tracker, 3);

    // A separate object is destroyed here, as the fixture would keep a dangling pointer to its own
    // host.
    auto& other = GameObject::create("other").addComponent<Host>();
    other.startCoroutine(Probe::run(other, tracker));
    engine::Object::destroy(&other.gameObject());
    frames(1);  // still resumes in the frame it is marked, never after
    frames(3);
    EXPECT_EQ(*tracker, 4);
    EXPECT_EQ(world.routines().liveCount(), 0u);
}

TEST_F(RoutineTest, StoppingFromInsideAndFailures) {
    engine::LogCapture log;
    struct Probe {
        static Routine selfStop(Host& h) {
            co_await engine::nextFrame();
            h.stopAllCoroutines();
            h.mark("after stop");  // the step finishes, the routine never resumes
            co_await engine::nextFrame();
            h.mark("never");
        }
        static Routine failing(Host& h) {
            co_await engine::nextFrame();
            h.mark("fail");
            throw std::runtime_error("boom");
        }
    };
    frames(1);
    host().startCoroutine(Probe::selfStop(host()));
    frames(3);
    // Three more steps have brought the count to 3, so this routine resumes and throws in frame 4.
    host().startCoroutine(Probe::failing(host()));
    frames(3);
    EXPECT_EQ(host().marks, (std::vector<std::string>{"after stop@1", "fail@4"}));
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"error: Exception in Host.failing on \"host\": boom"}));
    EXPECT_EQ(world.routines().liveCount(), 0u);
}

// A failure before the first suspension ends the routine at once; it gets its
// line all the same, named after the routine, however the routine was begun.
TEST_F(RoutineTest, FailureInTheFirstStepWritesItsLine) {
    struct Probe {
        static Routine failAtOnce(Host& h) {
            h.mark("fail");
            throw std::runtime_error("no mask");
            // Unreachable, but its presence makes the function a coroutine; without it the
            // exception would leave the plain call instead of being caught as a routine's failure.
            co_return;
        }
        static Routine awaitFailing(Host& h) {
            co_await failAtOnce(h);
            h.mark("after");
        }
    };
    struct Case {
        const char* name;
        bool inactive;
        Routine (*make)(Host&);
        const char* line;
    };
    // The awaited case expects the inner routine's name in the line, not that of the one waiting
    // for it. The dropped case has no owner to name, because an inactive object refuses the start.
    for (const Case& c :
         {Case{"started", false, &Probe::failAtOnce,
               "error: Exception in Host.failAtOnce on \"host\": no mask"},
          Case{"awaited", false, &Probe::awaitFailing,
               "error: Exception in Host.failAtOnce on \"host\": no mask"},
          Case{"dropped", true, &Probe::failAtOnce, "error: Exception in .failAtOnce: no mask"}}) {
        World w;
        auto& h = GameObject::create("host").addComponent<Host>();
        h.gameObject().setActive(!c.inactive);
        engine::LogCapture log;
        h.startCoroutine(c.make(h));
        for (int i = 0; i < 2; ++i) w.step(1.0 / 60);
        EXPECT_EQ(log.count(c.line), 1u) << c.name;
        // Counting the bare message as well catches a second report of the same failure under
        // another name.
        EXPECT_EQ(log.count("no mask"), 1u) << c.name;
        EXPECT_EQ(w.routines().liveCount(), 0u) << c.name;
    }
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
    engine::LogCapture log;
    host().gameObject().setActive(false);
    auto handle = host().startCoroutine(waitSeconds(host(), 1));
    // A refused start still returns a handle that can be queried.
    EXPECT_FALSE(handle.isRunning());
    EXPECT_TRUE(
        log.contains("Coroutine couldn't be started because the the game object 'host' is inactive!"));
}

}  // namespace
}  // namespace arbook
