// Colliders: their shapes' world bounds under moved, turned and scaled
// parents, their defaults, and how scene files set them.
#include "platform/physics/collider.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/scene_description.hpp"
#include "platform/scene/scene_file.hpp"

namespace arbook::engine {
namespace {

void expectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

void expectBounds(const Bounds& actual, const Vector3& center, const Vector3& size, const std::string& what) {
    expectNear(actual.center, center, what + " centre");
    expectNear(actual.size, size, what + " size");
}

class ColliderTest : public ::testing::Test {
public:
    // A parent at (1, 2, 3), turned a quarter about y (its x axis now points
    // along world -z, its z axis along world +x) and stretched twice along
    // its own x; the child sits one unit along the parent's x, at world (1, 2, 1).
    GameObject& childOfTurnedParent(const std::string& name) {
        auto& parent = GameObject::create(name + " Parent");
        parent.transform().setPosition({1, 2, 3});
        parent.transform().setRotation(Quaternion::euler(0, 90, 0));
        parent.transform().setLocalScale({2, 1, 1});
        auto& child = GameObject::create(name);
        child.transform().setParent(&parent.transform(), false);
        child.transform().setLocalPosition({1, 0, 0});
        return child;
    }

    World world;
};

TEST_F(ColliderTest, TurnedParentPlacesTheChildWhereTheBoundsExpectIt) {
    // Guards the hand-worked figures below against a different turning convention.
    expectNear(childOfTurnedParent("Probe").transform().position(), {1, 2, 1}, "child position");
}

TEST_F(ColliderTest, BoxBoundsFollowTheTransform) {
    struct Case {
        const char* name;
        bool underParent;
        Vector3 ownEuler;
        Vector3 center;
        Vector3 size;
        Vector3 expectedCenter;
        Vector3 expectedSize;
    };
    const float diagonal = std::sqrt(2.0f);
    const Case cases[] = {
        {"defaults", false, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
        {"offset centre", false, {0, 0, 0}, {0, 1, 0}, {2, 3, 4}, {0, 1, 0}, {2, 3, 4}},
        {"negative size", false, {0, 0, 0}, {0, 0, 0}, {-2, 1, 1}, {0, 0, 0}, {2, 1, 1}},
        {"own eighth turn", false, {0, 45, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {diagonal, 1, diagonal}},
        // The parent's stretched x ends up along world z; the centre's local y stays up.
        {"turned scaled parent", true, {0, 0, 0}, {0, 0.5f, 0}, {1, 1, 1}, {1, 2.5f, 1}, {1, 1, 2}},
        // Its own turn puts its x along the parent's -z, which the parent turns to world -x;
        // its z goes along the stretched x and ends up along world z, twice as long.
        {"parent and own turn", true, {0, 90, 0}, {1, 0, 0}, {1, 2, 3}, {0, 2, 1}, {1, 2, 6}},
    };
    for (const Case& c : cases) {
        GameObject& object = c.underParent ? childOfTurnedParent(c.name) : GameObject::create(c.name);
        object.transform().setLocalEulerAngles(c.ownEuler);
        auto& box = object.addComponent<BoxCollider>();
        box.setCenter(c.center);
        box.setSize(c.size);
        const Bounds b = box.bounds();
        expectBounds(b, c.expectedCenter, c.expectedSize, c.name);
        expectNear(b.min(), c.expectedCenter - c.expectedSize * 0.5f, std::string(c.name) + " min");
        expectNear(b.max(), c.expectedCenter + c.expectedSize * 0.5f, std::string(c.name) + " max");
    }
}

TEST_F(ColliderTest, SphereStaysRoundWithTheLargestScale) {
    auto& sphere = childOfTurnedParent("Ball").addComponent<SphereCollider>();
    sphere.setCenter({0, 0, 1});
    // Local z of the child is world +x.
    expectNear(sphere.worldCenter(), {2, 2, 1}, "centre");
    EXPECT_FLOAT_EQ(sphere.worldRadius(), 1.0f);
    expectBounds(sphere.bounds(), {2, 2, 1}, {2, 2, 2}, "sphere");
}

TEST_F(ColliderTest, CapsuleBoundsFollowItsAxis) {
    struct Case {
        int direction;
        float radius;
        float height;
        float expectedRadius;
        Vector3 expectedSize;
    };
    const Case cases[] = {
        // Along the stretched x: 4 long, lying along world z.
        {0, 0.5f, 2, 0.5f, {1, 1, 4}},
        // Across the stretch the radius doubles and swallows the height.
        {1, 0.5f, 2, 1.0f, {2, 2, 2}},
        {2, 0.25f, 3, 0.5f, {3, 1, 1}},
        // An unknown direction lies along y.
        {7, 0.25f, 4, 0.5f, {1, 4, 1}},
        // Shorter than its diameter: a sphere.
        {1, 0.5f, 0.2f, 1.0f, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        const std::string what =
            "direction " + std::to_string(c.direction) + ", height " + std::to_string(c.height);
        auto& capsule = childOfTurnedParent(what).addComponent<CapsuleCollider>();
        capsule.setDirection(c.direction);
        capsule.setRadius(c.radius);
        capsule.setHeight(c.height);
        EXPECT_FLOAT_EQ(capsule.worldRadius(), c.expectedRadius) << what;
        expectBounds(capsule.bounds(), {1, 2, 1}, c.expectedSize, what);
    }
}

TEST_F(ColliderTest, DefaultsAndSwitches) {
    auto& object = GameObject::create("Target");
    auto& box = object.addComponent<BoxCollider>();
    auto& sphere = object.addComponent<SphereCollider>();
    auto& capsule = object.addComponent<CapsuleCollider>();
    EXPECT_EQ(box.size(), Vector3::one());
    EXPECT_EQ(box.center(), Vector3::zero());
    EXPECT_FLOAT_EQ(sphere.radius(), 0.5f);
    EXPECT_FLOAT_EQ(capsule.radius(), 0.5f);
    EXPECT_FLOAT_EQ(capsule.height(), 2.0f);
    EXPECT_EQ(capsule.direction(), 1);
    expectBounds(capsule.bounds(), {0, 0, 0}, {1, 2, 1}, "default capsule");

    // The tracking layer switches every collider of a target through the base.
    auto colliders = object.getComponentsInChildren<Collider>(true);
    ASSERT_EQ(colliders.size(), 3u);
    for (Collider* c : colliders) {
        EXPECT_FALSE(c->isTrigger());
        EXPECT_TRUE(c->isActive());
        c->setEnabled(false);
        EXPECT_FALSE(c->isActive());
    }
    box.setEnabled(true);
    object.setActive(false);
    EXPECT_FALSE(box.isActive());
}

TEST_F(ColliderTest, SceneFilesSetTheShapes) {
    ContentReader reader(world.service<AssetDatabase>());
    auto description = reader.parseScene("scenes/Shapes.json", R"({"objects": [
      {"name": "Shapes", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [1, 2, 3], "size": [4, 5, 6]}},
        {"type": "SphereCollider", "enabled": false, "fields": {"center": [0, 1, 0], "radius": 2}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 3, "direction": 2}}]}
    ]})");
    for (const auto& problem : reader.problems()) ADD_FAILURE() << problem.text();
    ASSERT_TRUE(description);
    Scene& scene = world.createScene("Shapes");
    world.beginBatch();
    description->instantiate(scene);
    world.endBatch();

    GameObject* object = GameObject::find("Shapes");
    ASSERT_TRUE(object);
    auto* box = object->getComponent<BoxCollider>();
    auto* sphere = object->getComponent<SphereCollider>();
    auto* capsule = object->getComponent<CapsuleCollider>();
    ASSERT_TRUE(box && sphere && capsule);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->center(), Vector3(1, 2, 3));
    EXPECT_EQ(box->size(), Vector3(4, 5, 6));
    EXPECT_FALSE(sphere->enabled());
    EXPECT_FLOAT_EQ(sphere->radius(), 2.0f);
    EXPECT_EQ(sphere->center(), Vector3(0, 1, 0));
    EXPECT_FALSE(capsule->isTrigger());
    EXPECT_EQ(capsule->direction(), 2);
    EXPECT_FLOAT_EQ(capsule->height(), 3.0f);
    EXPECT_FLOAT_EQ(capsule->radius(), 0.25f);
}

TEST(ColliderRegistration, BaseAndFieldsAreKnown) {
    auto& registry = TypeRegistry::instance();
    const TypeInfo* collider = registry.findByName("Collider");
    ASSERT_TRUE(collider);
    EXPECT_TRUE(collider->isA(registry.findByName("Behaviour")));
    for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider"}) {
        const TypeInfo* type = registry.findByName(name);
        ASSERT_TRUE(type) << name;
        EXPECT_TRUE(type->isA(collider)) << name;
        for (const char* field : {"isTrigger", "enabled", "center"})
            EXPECT_TRUE(type->findField(field)) << field;
    }
}

}  // namespace
}  // namespace arbook::engine
