#include "platform/core/transform.hpp"

#include <gtest/gtest.h>

#include "platform/core/game_object.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/world.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

void expectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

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

TEST(TransformTest, AParentFlattenedOnOneAxisStillPlacesTheOthers) {
    engine::World world;
    GameObject& item = GameObject::create("Item");
    item.transform().setLocalPosition({100, 50, 0});
    item.transform().setLocalScale({0.9f, 0.9f, 0.0f});
    GameObject& cover = GameObject::create("Cover");
    cover.transform().setParent(&item.transform(), false);

    cover.transform().setPosition({100, 80, 0});
    expectNear(cover.transform().position(), {100, 80, 0});
    EXPECT_NEAR(cover.transform().localPosition().y, 30.0f / 0.9f, 1e-3);
}

}  // namespace
}  // namespace arbook
