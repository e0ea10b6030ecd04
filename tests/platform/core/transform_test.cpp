/*
 * Checks that world positions survive the trip through parent transforms, and that child and root
 * order stays right under change. The position tests set a world position on a nested object and
 * read it back. The order test applies the same random edits to the engine and to a plain vector,
 * then compares the two. A World is created before any GameObject in each case.
 */
#include "platform/core/transform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/world.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Compares each axis by absolute difference, which leaves room for float rounding in the chained
// rotations and scales.
void expectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

// The child is turned inside the root's uneven scale of 2, 3, 4, which shears the space the leaf
// lives in. Setting a world position therefore has to undo the parents' whole chain; one combined
// rotation and scale could not describe it.
TEST(TransformTest, WorldPositionRoundTripsThroughRotatedScaledParents) {
    engine::World world;
    GameObject& root = GameObject::create("Root");
    root.transform().setLocalPosition({10, 20, 30});
    root.transform().setLocalRotation(Quaternion::euler({0, 90, 0}));
    root.transform().setLocalScale({2, 3, 4});
    GameObject& child = GameObject::create("Child");
    child.transform().setParent(&root.transform(), false);
    child.transform().setLocalRotation(Quaternion::euler({30, 0, 10}));
    GameObject& leaf = GameObject::create("Leaf");
    leaf.transform().setParent(&child.transform(), false);

    leaf.transform().setPosition({1, 2, 3});
    expectNear(leaf.transform().position(), {1, 2, 3});
    expectNear(leaf.transform().inverseTransformPoint(leaf.transform().transformPoint({5, -1, 2})),
               {5, -1, 2});
}

// A zero z scale leaves the parent's full matrix without an inverse, yet x and y can still be
// solved. The requested z equals the parent's own z, so the target lies in the plane that the
// flattened parent can reach.
TEST(TransformTest, AParentFlattenedOnOneAxisStillPlacesTheOthers) {
    engine::World world;
    GameObject& item = GameObject::create("Item");
    item.transform().setLocalPosition({100, 50, 0});
    item.transform().setLocalScale({0.9f, 0.9f, 0.0f});
    GameObject& cover = GameObject::create("Cover");
    cover.transform().setParent(&item.transform(), false);

    cover.transform().setPosition({100, 80, 0});
    expectNear(cover.transform().position(), {100, 80, 0});
    // The cover sits 80 - 50 = 30 above its parent in world units, and the parent's scale of 0.9
    // makes that about 33.33 locally.
    EXPECT_NEAR(cover.transform().localPosition().y, 30.0f / 0.9f, 1e-3);
}

// Sibling and root order under a long run of removals, moves and insertions,
// checked against a plain list: every place, count and index must agree,
// whether the order is read after each change or only now and then.
TEST(TransformTest, SiblingAndRootOrderSurviveRemovalsAndMoves) {
    // With readEvery at 200, up to 200 changes pile up between two reads, so an order that is
    // brought up to date on reading is tested as hard as one kept current at each change.
    for (const bool underParent : {true, false})
        for (const int readEvery : {1, 7, 200}) {
            SCOPED_TRACE(testing::Message()
                         << "under a parent " << underParent << ", read every " << readEvery);
            engine::World world;
            engine::Scene& scene = world.activeScene();
            // With no parent the items stay roots of the scene, and the model must then match the
            // complete root list, so nothing else may be left at the root when check() runs.
            GameObject* parent = underParent ? &GameObject::create("parent") : nullptr;
            // The expected order. It holds plain pointers and owns nothing, so an entry has to
            // leave the list in the same step that destroys its object.
            std::vector<GameObject*> model;
            auto add = [&] {
                GameObject& go = GameObject::create("item");
                if (parent) go.transform().setParent(&parent->transform());
                model.push_back(&go);
            };
            // A failed ASSERT returns from this lambda only, which is why the step loop asks for
            // fatal failures itself.
            auto check = [&] {
                std::vector<GameObject*> seen;
                if (parent) {
                    ASSERT_EQ(parent->transform().childCount(), static_cast<int>(model.size()));
                    for (engine::Transform* child : parent->transform().children())
                        seen.push_back(&child->gameObject());
                } else {
                    ASSERT_EQ(scene.rootCount(), static_cast<int>(model.size()));
                    seen = scene.rootObjects();
                }
                ASSERT_EQ(seen, model);
                for (std::size_t i = 0; i < model.size(); ++i) {
                    ASSERT_EQ(model[i]->transform().siblingIndex(), static_cast<int>(i));
                    if (parent) {
                        ASSERT_EQ(&parent->transform().getChild(static_cast<int>(i))->gameObject(), model[i]);
                    }
                }
            };
            for (int i = 0; i < 300; ++i) add();
            // The seed is fixed and the standard defines the generator's output, so each run
            // repeats the same edits and a failing step can be reproduced.
            std::mt19937 random(7);
            for (int step = 0; step < 2000; ++step) {
                // An empty model would make the remainder a division by zero, so it forces pick 0
                // and the adding case.
                const std::size_t pick = model.empty() ? 0 : random() % model.size();
                switch (model.empty() ? 0 : random() % 5) {
                    case 0:
                        add();
                        break;
                    case 1:  // destroyed
                        // The object is destroyed first because the pointer is read from the entry
                        // that the erase removes.
                        engine::Object::destroyImmediate(model[pick]);
                        model.erase(model.begin() + static_cast<std::ptrdiff_t>(pick));
                        break;
                    case 2: {  // moved to another place among its siblings
                        // The target may lie past the end, where the item must land last. With 5
                        // items it ranges from 0 to 6; after the erase 4 remain, so 6 is cut to 4,
                        // the end.
                        const int to = static_cast<int>(random() % (model.size() + 2));
                        GameObject* go = model[pick];
                        go->transform().setSiblingIndex(to);
                        model.erase(model.begin() + static_cast<std::ptrdiff_t>(pick));
                        model.insert(model.begin() + std::min<std::ptrdiff_t>(
                                                         to, static_cast<std::ptrdiff_t>(model.size())),
                                     go);
                        break;
                    }
                    case 3: {  // taken out of the list and put back at its end
                        // In the root run the holder is briefly a root too, standing before the
                        // returned item. Of 5 roots, the holder ends up at 4 and the item at 5,
                        // and destroying the holder must close the gap and bring the item back to
                        // 4.
                        GameObject* go = model[pick];
                        GameObject& holder = GameObject::create("holder");
                        go->transform().setParent(&holder.transform());
                        go->transform().setParent(parent ? &parent->transform() : nullptr);
                        engine::Object::destroyImmediate(&holder);
                        model.erase(model.begin() + static_cast<std::ptrdiff_t>(pick));
                        model.push_back(go);
                        break;
                    }
                    default:  // the first or the last goes, as in a teardown
                        // An odd pick takes the last and an even one the first; both lines test
                        // the same pick, so engine and model lose the same item.
                        engine::Object::destroyImmediate(pick % 2 ? model.back() : model.front());
                        model.erase(pick % 2 ? model.end() - 1 : model.begin());
                        break;
                }
                if (step % readEvery == 0) check();
                if (testing::Test::HasFatalFailure()) return;
            }
            // Covers the steps since the last periodic read, such as 1801 to 1999 when reading
            // every 200.
            check();
        }
}

}  // namespace
}  // namespace arbook
