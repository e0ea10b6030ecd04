// Ray casts: distances, points and normals on each shape, the distance
// limit, rays starting inside, the nearest of several and the trigger option.
#include "platform/physics/physics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/collider.hpp"

namespace arbook::engine::raycast_test {
namespace {

void expectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Neither GameObject::create nor Physics::Raycast is given a world, so the fixture keeps one alive
// for them to work on.
class RaycastTest : public ::testing::Test {
public:
    World world;
};

TEST_F(RaycastTest, HitsEachShapeWhereItsSurfaceIs) {
    struct Case {
        const char* name;
        // Adds the collider to a fresh object and returns it through the base type, so its address
        // can be compared with the one in the hit.
        Collider& (*build)(GameObject& object);
        Vector3 origin, direction;
        float distance;
        Vector3 normal;
    };
    // About 0.7071, the x and y parts of a unit vector at 45 degrees.
    const float r = std::sqrt(0.5f);
    // Distances follow from the default shapes at the origin. A sphere of radius 0.5 seen from 5
    // away is hit at 4.5. Off centre by 0.3, the surface lies at z = -sqrt(0.25 - 0.09) = -0.4, so
    // the distance is 4.6 and the normal (0.3, 0, -0.4) / 0.5 = (0.6, 0, -0.8). A direction of
    // length 10 must still give 4.5, since distance is measured in world units and not in
    // multiples of the direction.
    const Case cases[] = {
        {"sphere head on",
         [](GameObject& o) -> Collider& { return o.addComponent<SphereCollider>(); },
         {0, 0, -5},
         {0, 0, 1},
         4.5f,
         {0, 0, -1}},
        {"direction not unit",
         [](GameObject& o) -> Collider& { return o.addComponent<SphereCollider>(); },
         {0, 0, -5},
         {0, 0, 10},
         4.5f,
         {0, 0, -1}},
        {"sphere grazed off centre",
         [](GameObject& o) -> Collider& { return o.addComponent<SphereCollider>(); },
         {0.3f, 0, -5},
         {0, 0, 1},
         4.6f,
         {0.6f, 0, -0.8f}},
        {"box from above",
         [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
         {0.3f, 4, 0.2f},
         {0, -1, 0},
         3.5f,
         {0, 1, 0}},
        {"stretched box",
         [](GameObject& o) -> Collider& {
             // The unit box becomes 4 wide, so its left face lies at x = -2, 8 units from the
             // ray's start at -10.
             o.transform().setLocalScale({4, 1, 1});
             return o.addComponent<BoxCollider>();
         },
         {-10, 0, 0},
         {1, 0, 0},
         8.0f,
         {-1, 0, 0}},
        // A diamond: the ray aims along the normal of its lower-left face at
        // that face's middle, (-r/2, -r/2, 0).
        {"box turned an eighth",
         [](GameObject& o) -> Collider& {
             // The lower-left face's middle is half a unit from the centre along (-r, -r); the ray
             // starts 5 units further out on that line.
             o.transform().setRotation(Quaternion::euler(0, 0, 45));
             return o.addComponent<BoxCollider>();
         },
         {-0.5f * r - 5 * r, -0.5f * r - 5 * r, 0},
         {r, r, 0},
         5.0f,
         {-r, -r, 0}},
        {"capsule side",
         [](GameObject& o) -> Collider& { return o.addComponent<CapsuleCollider>(); },
         {-3, 0.2f, 0},
         {1, 0, 0},
         2.5f,
         {-1, 0, 0}},
        {"capsule cap",
         [](GameObject& o) -> Collider& { return o.addComponent<CapsuleCollider>(); },
         {0, 5, 0},
         {0, -1, 0},
         4.0f,
         {0, 1, 0}},
        {"capsule lying along z",
         [](GameObject& o) -> Collider& {
             auto& capsule = o.addComponent<CapsuleCollider>();
             capsule.setDirection(2);
             // Height counts the round caps, so the capsule reaches z = 2 and a ray from z = 9
             // travels 7.
             capsule.setHeight(4);
             return capsule;
         },
         {0, 0, 9},
         {0, 0, -1},
         7.0f,
         {0, 0, 1}},
    };
    for (const Case& c : cases) {
        GameObject& object = GameObject::create(c.name);
        Collider& collider = c.build(object);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit)) << c.name;
        EXPECT_EQ(hit.collider, &collider) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        expectNear(hit.normal, c.normal, std::string(c.name) + " normal");
        // Normalized because one case passes a direction of length 10, which would put the
        // expected point far beyond the surface.
        expectNear(hit.point, c.origin + c.direction.normalized() * c.distance,
                   std::string(c.name) + " point");
        // All the shapes stand at the origin, so each has to be gone at once or it would take the
        // next case's hit.
        world.destroyImmediate(&object);
    }
}

TEST_F(RaycastTest, MissesWhatIsOutOfReach) {
    GameObject& object = GameObject::create("Ball");
    auto& sphere = object.addComponent<SphereCollider>();
    struct Case {
        const char* name;
        Vector3 origin, direction;
        float maxDistance;
        bool hits;
    };
    // The limit is inclusive: a surface at 4.5 is hit with a limit of 4.5 and missed with 4.49. A
    // ray that starts inside the sphere reports nothing, not even the far side it leaves through,
    // and a zero direction or a negative limit is simply a miss.
    const Case cases[] = {
        {"surface exactly at the limit", {0, 0, -5}, {0, 0, 1}, 4.5f, true},
        {"surface just past the limit", {0, 0, -5}, {0, 0, 1}, 4.49f, false},
        {"pointing away", {0, 0, -5}, {0, 0, -1}, 100.0f, false},
        {"passing beside", {0.6f, 0, -5}, {0, 0, 1}, 100.0f, false},
        {"starting inside", {0, 0, 0.2f}, {0, 0, 1}, 100.0f, false},
        {"zero direction", {0, 0, -5}, {0, 0, 0}, 100.0f, false},
        {"negative limit", {0, 0, -5}, {0, 0, 1}, -1.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.maxDistance), c.hits) << c.name;

    sphere.setEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1})) << "a disabled collider";
    // Switched back on first, so that the inactive object alone accounts for the next miss.
    sphere.setEnabled(true);
    object.setActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1})) << "an inactive object";
}

TEST_F(RaycastTest, TheNearestHitWinsAndTriggersCanBeLeftOut) {
    // The farther box is created first, so taking the first collider found instead of the nearest
    // would show up here.
    GameObject& far = GameObject::create("Far");
    far.transform().setPosition({0, 0, 10});
    auto& farBox = far.addComponent<BoxCollider>();
    GameObject& near = GameObject::create("Near");
    near.transform().setPosition({0, 0, 4});
    auto& nearTrigger = near.addComponent<SphereCollider>();
    nearTrigger.setIsTrigger(true);

    RaycastHit hit;
    // Triggers count by default. The sphere's surface is at 4 - 0.5 = 3.5, in front of the box's
    // face at 10 - 0.5 = 9.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &nearTrigger);
    EXPECT_FLOAT_EQ(hit.distance, 3.5f);
    // With triggers ignored, the ray passes through the sphere and reaches the box behind it.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, &farBox);
    EXPECT_FLOAT_EQ(hit.distance, 9.5f);

    // A miss leaves the hit record as it was.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider, &farBox);
}

}  // namespace
}  // namespace arbook::engine::raycast_test
