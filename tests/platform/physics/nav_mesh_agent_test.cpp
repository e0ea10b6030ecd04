// The navigation agent keeps to its plane, moves by velocity and by offsets.
#include "platform/physics/nav_mesh_agent.hpp"

#include <gtest/gtest.h>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine::nav_mesh_agent_test {
namespace {

// Height is dropped before the speed limit applies: (10, 5, 0) becomes (10, 0, 0) and is then cut
// to length 2. Limiting first would leave x near 1.79.
TEST(NavMeshAgentTest, VelocityIsFlatAndLimitedAndOffsetsStayOnThePlane) {
    World world;
    GameObject& object = GameObject::create("Agent");
    object.transform().setPosition(Vector3(0.0f, 1.0f, 0.0f));
    NavMeshAgent& agent = object.addComponent<NavMeshAgent>();
    agent.speed = 2.0f;
    agent.setVelocity(Vector3(10.0f, 5.0f, 0.0f));
    EXPECT_EQ(agent.velocity(), Vector3(2.0f, 0.0f, 0.0f));
    world.step(0.25);
    // A quarter of a second at speed 2 covers 0.5.
    EXPECT_NEAR(object.transform().position().x, 0.5f, 1e-5f);
    EXPECT_EQ(object.transform().position().y, 1.0f);
    agent.setVelocity(Vector3::zero());
    // Move acts at once, without a world step, and ignores the 3 units of height.
    agent.Move(Vector3(0.0f, 3.0f, 2.0f));
    EXPECT_NEAR(object.transform().position().z, 2.0f, 1e-5f);
    EXPECT_EQ(object.transform().position().y, 1.0f);
}

}  // namespace
}  // namespace arbook::engine::nav_mesh_agent_test
