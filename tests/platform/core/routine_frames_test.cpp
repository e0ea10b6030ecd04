// Routine frames: blocks of the frame pools never overlap, and frames of every
// size keep their locals while others come and go, across threads too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/core/async_operation.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/routine_frames.hpp"
#include "platform/core/world.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Routine;
using engine::World;

struct Host : engine::Behaviour {};

struct NeverDone : engine::AsyncOperation {
    bool advance() override { return false; }
};

Routine untilNever() { co_await engine::until(std::make_shared<NeverDone>()); }

// Blocks of assorted sizes, pooled and not, taken and given back at random;
// each is filled when taken and must read back whole when given back, so a
// block handed out twice or cut short shows as a changed byte.
TEST(RoutineFrames, BlocksNeverOverlapAndAreAligned) {
    struct Block {
        unsigned char* at;
        std::size_t size;
        unsigned char fill;
    };
    auto intact = [](const Block& b) {
        for (std::size_t i = 0; i < b.size; ++i)
            if (b.at[i] != b.fill) return false;
        return true;
    };
    auto take = [](std::size_t size, unsigned char fill) {
        auto* at = static_cast<unsigned char*>(engine::detail::allocateRoutineFrame(size));
        std::fill(at, at + size, fill);
        return Block{at, size, fill};
    };
    std::mt19937 random(7);
    std::vector<Block> live;
    int changed = 0, misaligned = 0;
    for (int round = 0; round < 4000; ++round) {
        if (!live.empty() && random() % 3 == 0) {
            const std::size_t pick = random() % live.size();
            changed += !intact(live[pick]);
            engine::detail::freeRoutineFrame(live[pick].at, live[pick].size);
            live[pick] = live.back();
            live.pop_back();
            continue;
        }
        const Block b = take(1 + random() % 1500, static_cast<unsigned char>(round));
        misaligned += reinterpret_cast<std::uintptr_t>(b.at) % __STDCPP_DEFAULT_NEW_ALIGNMENT__ != 0;
        live.push_back(b);
    }
    // Blocks taken on a thread that then ends are given back and reused here.
    std::thread([&] {
        for (int i = 0; i < 50; ++i) live.push_back(take(96, static_cast<unsigned char>(i)));
    }).join();
    for (int i = 0; i < 50; ++i) live.push_back(take(96, static_cast<unsigned char>(200 + i)));
    for (const Block& b : live) {
        changed += !intact(b);
        engine::detail::freeRoutineFrame(b.at, b.size);
    }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(misaligned, 0);
}

// Locals of N bytes that must come back unchanged after every wait; the
// frame holds a share of `alive` until it is destroyed.
template <std::size_t N>
Routine keeping(unsigned char id, std::shared_ptr<int> alive, int& broken) {
    std::array<unsigned char, N> bytes;
    bytes.fill(id);
    for (;;) {
        co_await engine::nextFrame();
        for (unsigned char b : bytes)
            if (b != id) {
                ++broken;
                break;
            }
        ++*alive;
    }
}

// Frames small and large are taken and given back while others wait, on the
// world's thread and across threads; no frame shares memory with another and
// each is destroyed once.
TEST(RoutineFrames, FramesOfEverySizeKeepTheirLocals) {
    auto alive = std::make_shared<int>(0);
    int broken = 0;
    {
        World world;
        using Make = Routine (*)(unsigned char, std::shared_ptr<int>, int&);
        const std::array<Make, 4> sizes = {&keeping<8>, &keeping<200>, &keeping<600>, &keeping<5000>};
        std::vector<GameObject*> owners;
        unsigned char id = 0;
        auto startSome = [&] {
            auto& owner = GameObject::create("owner");
            auto& host = owner.addComponent<Host>();
            for (int i = 0; i < 12; ++i) {
                ++id;
                host.startCoroutine(sizes[id % sizes.size()](id, alive, broken));
            }
            owners.push_back(&owner);
        };
        for (int frame = 0; frame < 8; ++frame) {
            startSome();
            startSome();
            // End every other owner's routines so their blocks are used again.
            if (frame % 2 == 1) {
                engine::Object::destroyImmediate(owners.front());
                owners.erase(owners.begin());
            }
            world.step(1.0 / 60);
        }
        // A routine made on another thread runs and ends here; one made here
        // is dropped on another thread.
        Routine made;
        std::thread([&] { made = untilNever(); }).join();
        owners.back()->addComponent<Host>().startCoroutine(std::move(made));
        Routine dropped = keeping<200>(1, alive, broken);
        std::thread([r = std::move(dropped)] {}).join();
        world.step(1.0 / 60);
        startSome();
        world.step(1.0 / 60);
        EXPECT_EQ(alive.use_count(), 1 + 12 * static_cast<long>(owners.size()));
    }
    EXPECT_EQ(broken, 0);
    EXPECT_GT(*alive, 0);
    EXPECT_EQ(alive.use_count(), 1);
}

}  // namespace
}  // namespace arbook
