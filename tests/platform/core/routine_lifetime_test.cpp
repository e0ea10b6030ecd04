// Who waits for whom, and what is left once routines and owners go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Routine;
using engine::RoutineHandle;
using engine::World;

struct Host : engine::Behaviour {
    std::vector<std::string> marks;
    void mark(const std::string& what) {
        marks.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
    }
};

Host& makeHost(const char* name) { return GameObject::create(name).addComponent<Host>(); }

Routine ticking(int frames) {
    for (int i = 0; i < frames; ++i) co_await engine::nextFrame();
}

Routine waitFor(Host& h, const RoutineHandle& other, std::string label) {
    co_await other;
    h.mark(label);
}

// Holds a share of `keep` for as long as its frame lives.
Routine holding(std::shared_ptr<int> keep) {
    for (;;) {
        co_await engine::nextFrame();
        ++*keep;
    }
}

TEST(RoutineLifetime, WaitersOfARoutineResumeInTheOrderTheyBeganToWait) {
    World world;
    Host& host = makeHost("host");
    world.step(1.0 / 60);
    const RoutineHandle awaited = host.startCoroutine(ticking(2));
    // The second waiter is stopped by the first one's resume: it never runs.
    RoutineHandle second;
    struct Probe {
        static Routine first(Host& h, const RoutineHandle& awaited, RoutineHandle& second) {
            co_await awaited;
            h.mark("first");
            h.stopCoroutine(second);
        }
    };
    host.startCoroutine(Probe::first(host, awaited, second));
    second = host.startCoroutine(waitFor(host, awaited, "second"));
    host.startCoroutine(waitFor(host, awaited, "third"));
    for (int i = 0; i < 4; ++i) world.step(1.0 / 60);
    EXPECT_EQ(host.marks, (std::vector<std::string>{"first@2", "third@2"}));
    EXPECT_EQ(world.routines().liveCount(), 0u);
}

// A handle keeps naming the routine it was given for, even once another
// routine has taken its place in the scheduler.
TEST(RoutineLifetime, AHandleToAnEndedRoutineStaysEnded) {
    World world;
    Host& host = makeHost("host");
    world.step(1.0 / 60);
    const RoutineHandle ended = host.startCoroutine(ticking(1));
    EXPECT_TRUE(ended.isRunning());
    world.step(1.0 / 60);
    EXPECT_FALSE(ended.isRunning());
    const RoutineHandle successor = host.startCoroutine(ticking(5));
    EXPECT_TRUE(successor.isRunning());
    EXPECT_FALSE(ended.isRunning());

    // Waiting on it, or stopping it, goes on at once and leaves the successor be.
    host.startCoroutine(waitFor(host, ended, "went on"));
    host.stopCoroutine(ended);
    EXPECT_TRUE(successor.isRunning());
    EXPECT_EQ(host.marks, (std::vector<std::string>{"went on@1"}));
    EXPECT_FALSE(RoutineHandle{}.isRunning());
}

// Ending an owner ends all of its routines without resuming any of them,
// even one waiting for another of them; a routine of another behaviour that
// waits on one of them goes on, in the same call.
TEST(RoutineLifetime, EndingAnOwnerResumesOnlyOtherOwnersWaiters) {
    struct Case {
        const char* name;
        void (*end)(Host&);
    };
    for (const Case& c :
         {Case{"stopped", [](Host& h) { h.stopAllCoroutines(); }},
          Case{"deactivated", [](Host& h) { h.gameObject().setActive(false); }},
          Case{"destroyed", [](Host& h) { engine::Object::destroyImmediate(&h.gameObject()); }}}) {
        World world;
        Host& doomed = makeHost("doomed");
        Host& watcher = makeHost("watcher");
        auto keep = std::make_shared<int>(0);
        world.step(1.0 / 60);
        struct Probe {
            static Routine parent(Host& h, std::shared_ptr<int> keep) {
                co_await holding(keep);
                h.mark("parent went on");
            }
        };
        const RoutineHandle parent = doomed.startCoroutine(Probe::parent(doomed, keep));
        doomed.startCoroutine(holding(keep));
        const RoutineHandle plain = doomed.startCoroutine(ticking(100));
        watcher.startCoroutine(waitFor(watcher, plain, "watcher went on"));
        world.step(1.0 / 60);
        EXPECT_EQ(*keep, 2) << c.name;
        EXPECT_EQ(keep.use_count(), 4) << c.name;

        c.end(doomed);
        EXPECT_EQ(keep.use_count(), 1) << c.name << ": every frame of the owner is gone";
        EXPECT_FALSE(parent.isRunning()) << c.name;
        EXPECT_EQ(watcher.marks, (std::vector<std::string>{"watcher went on@1"})) << c.name;
        world.step(1.0 / 60);
        EXPECT_EQ(*keep, 2) << c.name;
        EXPECT_EQ(world.routines().liveCount(), 0u) << c.name;
        if (std::string(c.name) != "destroyed") {
            EXPECT_TRUE(doomed.marks.empty()) << c.name;
        }
    }
}

// A routine that stops itself in the same step that makes the routine it
// would wait for takes that one down with it: neither runs again and the
// frames go.
TEST(RoutineLifetime, StoppedWhileStartingAChild) {
    World world;
    Host& host = makeHost("host");
    auto keep = std::make_shared<int>(0);
    struct Probe {
        static Routine parent(Host& h, std::shared_ptr<int> keep) {
            co_await engine::nextFrame();
            h.stopAllCoroutines();
            co_await holding(std::move(keep));
            h.mark("never");
        }
    };
    world.step(1.0 / 60);
    host.startCoroutine(Probe::parent(host, keep));
    EXPECT_EQ(keep.use_count(), 2);
    for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
    EXPECT_EQ(keep.use_count(), 1);
    EXPECT_EQ(*keep, 0);
    EXPECT_TRUE(host.marks.empty());
    EXPECT_EQ(world.routines().liveCount(), 0u);
}

// The routine a parent starts waiting for stops them both before the
// parent is parked: the parent is gone at once and never resumes.
TEST(RoutineLifetime, StoppedByTheRoutineItStartsWaitingFor) {
    World world;
    Host& host = makeHost("host");
    auto keep = std::make_shared<int>(0);
    struct Probe {
        static Routine finishesAtOnce() { co_return; }
        static Routine child(Host& h) {
            co_await finishesAtOnce();
            h.stopAllCoroutines();
            h.mark("child");
            co_await engine::nextFrame();
            h.mark("child never");
        }
        // Its frame holds `keep` until it goes.
        static Routine parent(Host& h, [[maybe_unused]] std::shared_ptr<int> keep) {
            co_await engine::nextFrame();
            co_await child(h);
            h.mark("parent never");
        }
    };
    world.step(1.0 / 60);
    host.startCoroutine(Probe::parent(host, keep));
    for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
    EXPECT_EQ(host.marks, (std::vector<std::string>{"child@1"}));
    EXPECT_EQ(keep.use_count(), 1);
    EXPECT_EQ(world.routines().liveCount(), 0u);
}

// Many owners, each stopped or destroyed among the others' routines: the
// rest keep their own routines and resume every frame.
TEST(RoutineLifetime, EndingSomeOwnersLeavesTheOthersRunning) {
    World world;
    std::vector<Host*> hosts;
    auto keep = std::make_shared<int>(0);
    for (int i = 0; i < 30; ++i) {
        hosts.push_back(&makeHost("h"));
        for (int j = 0; j < 3; ++j) hosts.back()->startCoroutine(holding(keep));
    }
    world.step(1.0 / 60);
    for (int i = 0; i < 30; i += 3) hosts[static_cast<std::size_t>(i)]->stopAllCoroutines();
    for (int i = 1; i < 30; i += 3)
        engine::Object::destroyImmediate(&hosts[static_cast<std::size_t>(i)]->gameObject());
    EXPECT_EQ(world.routines().liveCount(), 30u);
    // New routines take the freed places without disturbing anyone.
    for (int i = 0; i < 30; i += 3) hosts[static_cast<std::size_t>(i)]->startCoroutine(holding(keep));
    *keep = 0;
    world.step(1.0 / 60);
    EXPECT_EQ(*keep, 40);
    world.step(1.0 / 60);
    EXPECT_EQ(*keep, 80);
    EXPECT_EQ(keep.use_count(), 1 + 40);
}

}  // namespace
}  // namespace arbook
