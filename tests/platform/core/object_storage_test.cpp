/*
 * Checks the storage under game objects at two levels: BlockPool by itself, then whole objects and
 * trees living in a World. The pool tests cover alignment, separation and the order in which freed
 * blocks come back. The object tests rely on that reuse: a new object may stand at the address of
 * a destroyed one, so an old Ref has to read as missing even though its address is occupied again.
 * Each object test makes its World first, since GameObject::create is given no world.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/core/block_pool.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"

namespace arbook {
namespace {

using engine::BlockPool;
using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::Transform;
using engine::World;

TEST(BlockPoolTest, BlocksStayApartAlignedAndIntactAcrossChunks) {
    struct Case {
        std::size_t size, alignment, count;
    };
    // Block sizes run from one byte, smaller than its alignment, up to 5000 blocks of 384 bytes,
    // nearly 2 MB, so the pool has to grow while earlier blocks are still held.
    for (const Case& c : {Case{1, 8, 3}, Case{24, 8, 40}, Case{100, 16, 700}, Case{384, 64, 5000}}) {
        BlockPool pool(c.size, c.alignment);
        EXPECT_GE(pool.blockSize(), c.size);
        std::vector<unsigned char*> blocks;
        for (std::size_t i = 0; i < c.count; ++i) {
            auto* block = static_cast<unsigned char*>(pool.take());
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % c.alignment, 0u) << c.size;
            // The pattern repeats after 256 blocks, so blocks 0 and 256 hold the same bytes. Two
            // equal addresses could pass the byte check below, which is why the set of addresses
            // is counted as well.
            std::memset(block, static_cast<int>(i & 0xff), c.size);
            blocks.push_back(block);
        }
        EXPECT_EQ(pool.blocksInUse(), c.count);
        EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), c.count);
        // Cutting later blocks never wrote into earlier ones.
        for (std::size_t i = 0; i < c.count; ++i)
            for (std::size_t b = 0; b < c.size; ++b)
                ASSERT_EQ(blocks[i][b], static_cast<unsigned char>(i & 0xff)) << c.size << " block " << i;
    }
}

TEST(BlockPoolTest, AFreedBlockIsHandedOutNextLatestFirst) {
    BlockPool pool(48, 8);
    void* a = pool.take();
    void* b = pool.take();
    void* c = pool.take();
    pool.give(a);
    pool.give(c);
    // Three blocks were taken and two given back, which leaves b in use.
    EXPECT_EQ(pool.blocksInUse(), 1u);
    // c was given back last and so comes out first, then a. With both freed blocks used up, the
    // third take must differ from a, b and c.
    EXPECT_EQ(pool.take(), c);
    EXPECT_EQ(pool.take(), a);
    void* fresh = pool.take();
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    EXPECT_NE(fresh, c);
    EXPECT_EQ(pool.blocksInUse(), 4u);
    for (void* block : {a, b, c, fresh}) pool.give(block);
    EXPECT_EQ(pool.blocksInUse(), 0u);
}

// An object made where a destroyed one stood is a new object: the old
// references read as missing, the new ones see it, and it starts afresh.
TEST(ObjectStorageTest, AnObjectInAReusedBlockIsNotTheOneDestroyed) {
    World world;
    auto& parent = GameObject::create("parent");
    auto& old = GameObject::create("old");
    old.transform().setParent(&parent.transform());
    old.transform().setLocalPosition({1, 2, 3});
    old.setTag("Player");
    old.setActive(false);
    auto& oldChild = GameObject::create("old child");
    oldChild.transform().setParent(&old.transform());
    Ref<GameObject> oldRef(&old);
    Ref<Transform> oldTransformRef(&old.transform());
    Ref<GameObject> oldChildRef(&oldChild);
    // The address is kept as a plain pointer for comparison only; old itself must not be used once
    // it is destroyed.
    const void* oldAddress = &old;
    const int oldId = old.instanceId();

    Object::destroyImmediate(&old);
    auto& fresh = GameObject::create("fresh");
    auto& freshChild = GameObject::create("fresh child");
    // Destroying old takes its child along and frees two blocks. Two new objects are made because
    // either of them may get the block where old stood.
    ASSERT_TRUE(&fresh == oldAddress || &freshChild == oldAddress) << "the freed block is taken again";
    GameObject& reused = &fresh == oldAddress ? fresh : freshChild;

    EXPECT_TRUE(oldRef.isMissing());
    EXPECT_TRUE(oldTransformRef.isMissing());
    EXPECT_TRUE(oldChildRef.isMissing());
    EXPECT_NE(reused.instanceId(), oldId);
    EXPECT_EQ(reused.tag(), "Untagged");
    EXPECT_TRUE(reused.activeSelf());
    EXPECT_TRUE(reused.activeInHierarchy());
    EXPECT_EQ(reused.transform().parent(), nullptr);
    EXPECT_EQ(reused.transform().childCount(), 0);
    EXPECT_EQ(reused.transform().localPosition(), engine::Vector3(0, 0, 0));
    // A new object carries its Transform and nothing else, so no component of the destroyed object
    // may show up here.
    ASSERT_EQ(reused.components().size(), 1u);
    EXPECT_EQ(reused.components().front().get(), &reused.transform());
    EXPECT_EQ(&reused.transform().gameObject(), &reused);
    EXPECT_EQ(parent.transform().childCount(), 0);
    EXPECT_EQ(Ref<GameObject>(&reused).get(), &reused);
    // The parent and the two new objects remain; old and its child no longer count.
    EXPECT_EQ(world.objectCount(), 3u);
}

// Counts living instances across all worlds through a static member, so a component that is not
// destroyed with its object shows as a number above the expected one.
struct Counted : engine::Behaviour {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

// Trees made and torn down again and again in one world, half of them left
// to the world's own end: every component goes with its object each time.
TEST(ObjectStorageTest, GenerationsOfTreesShareTheStorageAndLeaveNothing) {
    {
        World world;
        std::vector<Ref<GameObject>> earlier;
        for (int generation = 0; generation < 4; ++generation) {
            std::vector<GameObject*> roots;
            for (int r = 0; r < 10; ++r) {
                auto& root = GameObject::create("root " + std::to_string(r));
                root.addComponent<Counted>();
                for (int c = 0; c < 5; ++c) {
                    auto& child = GameObject::create("child");
                    child.transform().setParent(&root.transform());
                    child.addComponent<Counted>();
                }
                roots.push_back(&root);
            }
            world.step(1.0 / 60);
            // Checked after this generation's 60 objects were made, when blocks freed in the
            // generation before may be occupied again: the old references must not see the
            // newcomers.
            for (const auto& ref : earlier) EXPECT_TRUE(ref.isMissing()) << generation;
            earlier.clear();
            for (int r = 0; r < 10; r += 2) {
                earlier.emplace_back(roots[static_cast<std::size_t>(r)]);
                Object::destroy(roots[static_cast<std::size_t>(r)]);
            }
            // The step lets the destroy calls take effect before the counts are read.
            world.step(1.0 / 60);
            // Each generation makes 10 roots with 5 children each, 60 objects. Destroying every
            // second root removes 5 * 6 = 30, so 30 stay behind per generation and 120 are left at
            // the end of the loop.
            EXPECT_EQ(world.objectCount(), static_cast<std::size_t>(30 * (generation + 1)));
            EXPECT_EQ(Counted::alive, 30 * (generation + 1));
        }
    }
    // The world has gone out of scope by now, and the 120 components left in it must have gone
    // with it.
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
}  // namespace arbook
