// When frame waits come due within a frame, and in what order they resume.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/async_operation.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Routine;
using engine::World;

std::vector<std::string>* journal = nullptr;

void note(const std::string& what) {
    journal->push_back(what + "@" + std::to_string(engine::Time::frameCount()));
}

struct Host : engine::Behaviour {};

// Finished by hand, in whichever step the test chooses.
struct ManualOperation : engine::AsyncOperation {
    bool advance() override { return false; }
    void complete() { finish(); }
};

Routine afterNextFrame(std::string label) {
    co_await engine::nextFrame();
    note(label);
}

Routine afterSeconds(std::string label, float s) {
    co_await engine::seconds(s);
    note(label);
}

Routine afterOperation(std::string label, engine::AsyncOperationPtr op) {
    co_await engine::until(op);
    note(label);
}

// Starts routines from its update (step 4, before the frame's routine pass)
// in frame 1 only.
struct Starter : engine::Behaviour {
    std::vector<std::function<Routine()>> inUpdate;
    void update() override {
        if (engine::Time::frameCount() != 1) return;
        for (auto& make : inUpdate) startCoroutine(make());
    }
};

// Finishes the operation in its update, after the starter's (behaviours run in
// the order they were made).
struct Finisher : engine::Behaviour {
    std::shared_ptr<ManualOperation> op;
    void update() override {
        if (engine::Time::frameCount() == 1) op->complete();
    }
};

// Waits issued before step 5 of a frame are not due in that frame's pass,
// except an operation finished by then; due waits of every kind resume in the
// order they stand in, which here is the order they were issued.
TEST(RoutineWaits, FrameWaitsComeDueAfterTheFrameTheyWereIssuedIn) {
    std::vector<std::string> marks;
    journal = &marks;
    {
        World world;
        auto op = std::make_shared<ManualOperation>();
        auto& starter = GameObject::create("starter").addComponent<Starter>();
        GameObject::create("finisher").addComponent<Finisher>().op = op;
        starter.inUpdate = {
            [] { return afterNextFrame("next in update 1"); },
            [op] { return afterOperation("op finished in update 1", op); },
            [] { return afterSeconds("seconds(0) in update 1", 0.0f); },
        };
        // After frame 0's pass.
        world.addHook(engine::FrameStep::Animation, [&] {
            if (engine::Time::frameCount() != 0) return;
            starter.startCoroutine(afterSeconds("seconds(0) late in 0", 0.0f));
            starter.startCoroutine(afterNextFrame("next late in 0"));
        });
        starter.startCoroutine(afterNextFrame("before frame 0"));
        for (int i = 0; i < 4; ++i) world.step(1.0 / 60);
    }
    journal = nullptr;
    EXPECT_EQ(marks, (std::vector<std::string>{"before frame 0@0", "seconds(0) late in 0@1",
                                               "next late in 0@1", "op finished in update 1@1",
                                               "next in update 1@2", "seconds(0) in update 1@2"}));
}

}  // namespace
}  // namespace arbook
