// Start order across kinds, as app code and shared poses see it, and tweens
// of plain floats.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/ease.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/image.hpp"

namespace arbook {
namespace {

using engine::Ease;
using engine::GameObject;
using engine::Image;
using engine::Object;
using engine::Transform;
using engine::Tween;
using engine::Vector3;
using engine::World;

// Holds references to objects that play creates in its own world, so a Stage is usable only while
// that call runs. The image sits on `other`.
struct Stage {
    GameObject& parent;
    GameObject& child;
    GameObject& other;
    Image& image;
};

// Every float of the three poses and the image's alpha, to the bit.
std::string pose(const Stage& s) {
    std::string out;
    auto put = [&](float f) {
        char buf[12];
        // Comparing bits is stricter than comparing floats: 0 and -0 differ here. Eight hex
        // digits, a space and the terminator take 10 of the 12 bytes; 1.0f becomes "3f800000 ".
        std::snprintf(buf, sizeof buf, "%08x ", std::bit_cast<std::uint32_t>(f));
        out += buf;
    };
    // Local values are enough to pin the three objects, but a change of parent that leaves them as
    // they were does not show in the text.
    for (const GameObject* go : {&s.parent, &s.child, &s.other}) {
        const Transform& t = go->transform();
        const Vector3 p = t.localPosition(), sc = t.localScale();
        const auto q = t.localRotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, sc.x, sc.y, sc.z}) put(f);
    }
    put(s.image.alpha());
    return out;
}

// Callbacks set in `start` run long after it has returned. They may keep references to the stage
// and to `seen` because both belong to play, which steps the world.
struct OrderCase {
    const char* name;
    // Starts the tweens; `seen` collects what callbacks find.
    std::function<void(Stage&, std::vector<std::string>& seen)> start;
    // Runs between frames.
    std::function<void(Stage&, int frame)> between;
};

// The frames of one case, as poses and what its callbacks saw. With `watched`,
// a setter tween of an unrelated object runs throughout: a setter is app code,
// so every step keeps the start order across all kinds.
std::vector<std::string> play(const OrderCase& c, bool watched) {
    engine::LogCapture log;
    World world;
    auto& watcher = GameObject::create("watcher");
    auto& parent = GameObject::create("parent");
    auto& child = GameObject::create("child");
    auto& other = GameObject::create("other");
    parent.transform().setLocalPosition({1.0f, 2.0f, 3.0f});
    parent.transform().setLocalScale({2.0f, 0.5f, 1.5f});
    // The turn and the uneven scale make a world move of the child depend on the parent's pose at
    // that very moment, so a wrong order shows up in the bits.
    parent.transform().setLocalEulerAngles({0.0f, 30.0f, 10.0f});
    child.transform().setParent(&parent.transform(), false);
    child.transform().setLocalPosition({0.5f, 1.0f, -1.0f});
    other.transform().setLocalPosition({-2.0f, 0.25f, 4.0f});
    Stage stage{parent, child, other, other.addComponent<Image>()};
    float sink = 0.0f;
    // The watcher object exists in both runs, so they differ by this tween alone. It has to loop:
    // one run lasts 0.3 s, while the frames below cover 1.4 s.
    if (watched) Tween::value(watcher, 0.0f, 1.0f, 0.3f, [&sink](float v) { sink = v; }).setLoopRestart();
    std::vector<std::string> seen;
    c.start(stage, seen);
    for (int frame = 1; frame <= 14; ++frame) {
        world.step(0.1);
        // Callbacks push their entries during the step, so they stand before the pose of the frame
        // they ran in. The change made by `between` comes after the pose and can first show in the
        // next one.
        seen.push_back(pose(stage));
        if (c.between) c.between(stage, frame);
    }
    EXPECT_EQ(log.count("error"), 0u);
    return seen;
}

// Plays each case twice and compares the runs entry by entry. No poses are written down here, so a
// change that shifts both runs alike goes unnoticed; the values themselves are checked by the
// other tween tests.
TEST(TweenOrderTest, FramesWithoutAppCodeEndExactlyAsStartOrderWould) {
    const OrderCase cases[] = {
        {"local y, then world y of the same root: the later one wins",
         [](Stage& s, auto&) {
             Tween::moveLocalY(s.other, 5.0f, 0.8f);
             Tween::moveY(s.other, -3.0f, 1.1f).setEase(Ease::OutCubic);
         },
         nullptr},
        {"world y, then local y of the same root",
         [](Stage& s, auto&) {
             // The local move wins while both run, because it started later. Once its 0.8 s are
             // over, only the world move is left, and y goes on to -3.
             Tween::moveY(s.other, -3.0f, 1.1f);
             Tween::moveLocalY(s.other, 5.0f, 0.8f).setEase(Ease::InQuad);
         },
         nullptr},
        {"turns about a point and about itself do not commute",
         [](Stage& s, auto&) {
             // Both tweens write the rotation, one about y and the other about x, so swapping them
             // within a frame gives another result.
             Tween::rotateAroundPoint(s.other, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 120.0f, 0.9f);
             Tween::rotateAround(s.other, {1.0f, 0.0f, 0.0f}, 90.0f, 0.7f);
         },
         nullptr},
        {"a local move, then a turn about a point, then a delayed move",
         [](Stage& s, auto&) {
             Tween::moveLocalX(s.other, 3.0f, 1.0f);
             Tween::rotateAroundPoint(s.other, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, -200.0f, 1.2f);
             // The delay ends at 0.35 s, inside the fourth frame. The start is read there, after
             // the earlier turn has already changed y in that frame.
             Tween::moveLocalY(s.other, 2.0f, 0.5f).setDelay(0.35f);
         },
         nullptr},
        {"a child's world move reads its parent, scaled and turned before and after it",
         [](Stage& s, auto&) {
             // The child's move must see this frame's scale of the parent, but last frame's turn
             // and position, since those two tweens started after it.
             Tween::scale(s.parent, {0.5f, 3.0f, 1.0f}, 1.0f);
             Tween::moveY(s.child, 6.0f, 0.9f);
             Tween::rotateAround(s.parent, {0.0f, 0.0f, 1.0f}, 75.0f, 1.3f);
             Tween::moveLocalX(s.parent, -4.0f, 0.6f);
         },
         nullptr},
        {"a child turning while its parent turns and moves",
         [](Stage& s, auto&) {
             Tween::rotateAround(s.child, {1.0f, 1.0f, 0.0f}, 180.0f, 1.0f).setLoopPingPong();
             Tween::rotateAroundPoint(s.parent, {2.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 90.0f, 0.8f);
             Tween::moveLocalY(s.parent, 7.0f, 0.5f);
         },
         nullptr},
        {"a root that becomes a child of a tweened parent between frames",
         [](Stage& s, auto&) {
             Tween::moveY(s.other, 8.0f, 1.2f);
             Tween::scale(s.parent, {4.0f, 0.25f, 2.0f}, 1.0f);
         },
         [](Stage& s, int frame) {
             // The world move lasts 1.2 s, so it is still running at both changes of parent, after
             // 0.3 s and after 0.9 s.
             if (frame == 3) s.other.transform().setParent(&s.parent.transform(), false);
             if (frame == 9) s.other.transform().setParent(nullptr);
         }},
        {"callbacks see tweens started before them moved and later ones not yet",
         [](Stage& s, std::vector<std::string>& seen) {
             Tween::alpha(s.image, 0.0f, 1.0f);
             // Ends in frame 4. Its callback finds the alpha of that frame already written, but
             // the parent's scale still as frame 3 left it.
             Tween::moveLocalX(s.other, 3.0f, 0.35f).setOnComplete([&] { seen.push_back("x " + pose(s)); });
             Tween::scale(s.parent, {3.0f, 3.0f, 3.0f}, 1.0f);
             // Three runs of 0.25 s end at 0.75 s, in frame 8, when the callback sees the scale
             // moved and the turn not yet.
             Tween::moveY(s.parent, 2.0f, 0.25f).setLoopRestart(3).setOnComplete([&] {
                 seen.push_back("y " + pose(s));
             });
             Tween::rotateAround(s.other, {0.0f, 1.0f, 0.0f}, 45.0f, 2.0f);
         },
         nullptr},
        {"a callback whose end is brought forward after it was set",
         [](Stage& s, std::vector<std::string>& seen) {
             // When the callback is set, the tween would end at 2 + 4 · 0.3 = 3.2 s, beyond the
             // 1.4 s played. The two calls after it bring the end to 0.3 s, so an end noted too
             // early would lose the callback.
             Tween::moveLocalX(s.other, 3.0f, 0.3f)
                 .setDelay(2.0f)
                 .setLoopRestart(4)
                 .setOnComplete([&] { seen.push_back("x " + pose(s)); })
                 .setLoopRestart(1)
                 .setDelay(0.0f);
             Tween::scale(s.parent, {3.0f, 3.0f, 3.0f}, 1.0f);
         },
         nullptr},
        {"a callback that turns a root into a child",
         [](Stage& s, std::vector<std::string>& seen) {
             Tween::moveY(s.other, 8.0f, 1.2f);
             // Ends in frame 3. By then the world move has run for that frame with a root, while
             // the parent's scale is still to come.
             Tween::alpha(s.image, 0.2f, 0.25f).setOnComplete([&] {
                 s.other.transform().setParent(&s.parent.transform(), false);
                 seen.push_back("reparented");
             });
             Tween::scale(s.parent, {4.0f, 0.25f, 2.0f}, 1.0f);
         },
         nullptr},
        {"many tweens ending without callbacks beside endless ones",
         [](Stage& s, auto&) {
             for (int i = 0; i < 6; ++i) {
                 Tween::scale(s.other, {1.0f + i, 2.0f, 0.5f}, 0.15f * (i + 1));
                 // Two ping-pongs are four legs, so the first of these ends after 4 · 0.2 = 0.8 s
                 // and the others outlast the 1.4 s. The six scales above end one after another
                 // from 0.15 s to 0.9 s.
                 Tween::moveLocalX(s.child, static_cast<float>(i), 0.2f * (i + 1)).setLoopPingPong(2);
             }
             Tween::rotateAround(s.parent, {0.0f, 0.0f, 1.0f}, 30.0f, 0.4f).setLoopRestart();
             Tween::alpha(s.image, 0.5f, 0.3f).setLoopPingPong();
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto alone = play(c, false);
        const auto watched = play(c, true);
        // Must hold before the loop, which indexes both lists by the length of one. A callback
        // that ran in one run but not in the other shows here too.
        ASSERT_EQ(alone.size(), watched.size());
        for (std::size_t i = 0; i < alone.size(); ++i) EXPECT_EQ(alone[i], watched[i]) << "entry " << i;
    }
}

TEST(TweenOrderTest, PlainFloatRunsFromItsValueLikeASetterAndEndsWithItsOwner) {
    engine::LogCapture log;
    World world;
    auto& owner = GameObject::create("owner");
    float field = 2.0f, viaSetter = 0.0f, delayed = 1.0f;
    bool done = false;
    // Given no setter, the tween writes into the variable itself, so the variable has to live as
    // long as the tween does.
    Tween::value(owner, field, 6.0f, 1.0f).setEase(Ease::InOutCubic).setOnComplete([&] { done = true; });
    Tween::value(owner, 2.0f, 6.0f, 1.0f, [&](float v) { viaSetter = v; }).setEase(Ease::InOutCubic);
    Tween::value(owner, delayed, 0.0f, 0.5f).setDelay(0.5f);
    world.step(0.25);
    // Exact, since both forms have the same start, end, ease and time. InOutCubic at a quarter is
    // 0.0625, so both stand at 2 + 4 · 0.0625 = 2.25.
    EXPECT_EQ(field, viaSetter);
    EXPECT_GT(field, 2.0f);
    EXPECT_EQ(delayed, 1.0f);
    delayed = 4.0f;  // read again when the delay runs out
    world.step(0.25);
    world.step(0.25);
    EXPECT_EQ(field, viaSetter);
    // The first of the two steps used up the delay and read 4 as the start; the second covers half
    // of the 0.5 s run down to 0.
    EXPECT_FLOAT_EQ(delayed, 2.0f);
    world.step(0.25);
    EXPECT_EQ(field, 6.0f);
    EXPECT_TRUE(done);

    auto& doomed = GameObject::create("doomed");
    float gone = 0.0f;
    auto handle = Tween::value(doomed, gone, 1.0f, 1.0f);
    world.step(0.25);
    const float last = gone;
    Object::destroyImmediate(&doomed);
    // The handle is dead at once, without a step in between. A later write would move `gone` from
    // 0.25 to 0.5.
    EXPECT_FALSE(handle.isLive());
    world.step(0.25);
    EXPECT_EQ(gone, last);
    EXPECT_EQ(log.count("error"), 0u);
}

}  // namespace
}  // namespace arbook
