// A value tween's setter is held one of two ways: a small callable that can be
// copied byte for byte is kept by value and called directly, anything else as
// a std::function. App code must not be able to tell which.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/tween.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Object;
using engine::Tween;
using engine::World;

constexpr double frame = 0.25;

struct Probe {
    GameObject* self = nullptr;
    // What the setter does the first time it is called.
    void (*act)(Probe&) = nullptr;
    int calls = 0;
    std::vector<float> seen;
};

void onSet(Probe& probe, float value) {
    if (++probe.calls == 1 && probe.act) probe.act(probe);
    probe.seen.push_back(value);
}

struct Outcome {
    int calls;
    std::vector<float> seen;
    std::size_t live;
    std::size_t errorLines;
    bool operator==(const Outcome&) const = default;
};

Outcome play(void (*act)(Probe&), bool direct) {
    engine::LogCapture log;
    World world;
    Probe probe;
    probe.self = &GameObject::create("self");
    probe.act = act;
    auto setter = [p = &probe](float value) { onSet(*p, value); };
    static_assert(engine::DirectlyCalled<decltype(setter)>);
    if (direct)
        Tween::value(*probe.self, 0.0f, 1.0f, 1.0f, setter).setOnComplete([] {});
    else
        Tween::value(*probe.self, 0.0f, 1.0f, 1.0f, std::function<void(float)>(setter)).setOnComplete([] {});
    Tween::moveLocalX(GameObject::create("bystander"), 1.0f, 10.0f);
    for (int i = 0; i < 5; ++i) world.step(frame);
    return {probe.calls, probe.seen, Tween::liveCount(), log.count("error")};
}

TEST(TweenSetterTest, SmallAndGeneralSettersSeeTheSameFrames) {
    struct Case {
        const char* name;
        void (*act)(Probe&);
        Outcome expected;
    };
    const Case cases[] = {
        {"only stores", nullptr, {4, {0.25f, 0.5f, 0.75f, 1.0f}, 1, 0}},
        // Many more setters than the storage held: it grows while the setter runs.
        {"starts tweens",
         [](Probe& p) {
             for (int i = 0; i < 100; ++i) Tween::value(*p.self, 0.0f, 1.0f, 10.0f, [](float) {});
         },
         {4, {0.25f, 0.5f, 0.75f, 1.0f}, 101, 0}},
        {"cancels its own tween", [](Probe& p) { Tween::cancel(*p.self); }, {1, {0.25f}, 1, 0}},
        {"resets the engine", [](Probe&) { Tween::reset(); }, {1, {0.25f}, 0, 0}},
        {"destroys its owner", [](Probe& p) { Object::destroyImmediate(p.self); }, {1, {0.25f}, 1, 0}},
        {"fails", [](Probe&) { throw std::runtime_error("bad"); }, {1, {}, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(play(c.act, true), c.expected);
        EXPECT_EQ(play(c.act, false), c.expected);
    }
}

TEST(TweenSetterTest, SetterWithStateOfItsOwnKeepsItFromFrameToFrame) {
    World world;
    auto& go = GameObject::create("counter");
    int lastCount = 0;
    Tween::value(go, 0.0f, 1.0f, 1.0f, [count = 0, out = &lastCount](float) mutable { *out = ++count; });
    for (int i = 0; i < 3; ++i) world.step(frame);
    EXPECT_EQ(lastCount, 3);
}

}  // namespace
}  // namespace arbook
