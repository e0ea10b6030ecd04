// The character, mouse-look, mover, shooting and typed-event samples.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/engine_host.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/nav_mesh_agent.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/ui/joystick.hpp"
#include "samples/MouseLook.hpp"
#include "samples/Move.hpp"
#include "samples/Print.hpp"
#include "samples/Shoot.hpp"
#include "samples/TestCharacter.hpp"
#include "samples/handler.hpp"

namespace arbook::character_test {
namespace {

using namespace engine;

// Drives five sample components through an engine host and checks what they leave behind. A test
// builds its objects, feeds scripted input, steps the host by a fixed time, and then reads
// transforms, agent velocity, logged lines, debug lines or fields looked up by name in the type
// registry. References between objects are mostly assigned inside a world batch, before the first
// step, so a component has its wiring when it first runs. Input is set before the step that should
// see it.
constexpr double kFrame = 1.0 / 60.0;

// Compares each component with an absolute tolerance. Euler angles get no wrapping, so a turn of
// -15 degrees must be written as 345 by the caller.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Camera& mainCamera(const Vector3& position, const Quaternion& rotation) {
    GameObject& object = GameObject::create("Main Camera");
    object.setTag("MainCamera");
    object.transform().setPosition(position);
    object.transform().setRotation(rotation);
    return object.addComponent<Camera>();
}

class TestCharacterTest : public ::testing::Test {
protected:
    // Call this once, before the first step. It hands back the character and leaves the stick,
    // animator and agent in the fixture's pointers for the test to drive and read.
    TestCharacter& make() {
        controller = std::make_shared<AnimatorController>();
        // The tests read "x" back with GetFloat, so it is declared here as a float parameter.
        controller->addParameter({"x", AnimatorControllerParameterType::Float});
        host.world().beginBatch();
        // The camera looks along +x: "up" on the stick walks along +x.
        mainCamera(Vector3(-5.0f, 2.0f, 0.0f), Quaternion::euler(20.0f, 90.0f, 0.0f));
        joystick = &GameObject::create("Stick").addComponent<Joystick>();
        GameObject& body = GameObject::create("Character");
        animator = &body.addComponent<Animator>();
        // The animator gets a plain pointer, so the fixture's shared_ptr has to keep the
        // controller alive after make() returns.
        animator->runtimeAnimatorController = controller.get();
        agent = &body.addComponent<NavMeshAgent>();
        TestCharacter& character = body.addComponent<TestCharacter>();
        character.joystick = joystick;
        // The agent is assigned by registered field name, unlike the joystick above. The string
        // "_agent" must therefore stay in step with the name the type registers.
        TypeRegistry::instance().find<TestCharacter>()->findField("_agent")->set(
            &character, Value::object(agent->handle(), "NavMeshAgent"));
        host.world().endBatch();
        return character;
    }
    // Declared before the host, so it is built first and destroyed last.
    LogCapture log;
    runner::EngineHost host;
    std::shared_ptr<AnimatorController> controller;
    Joystick* joystick = nullptr;
    Animator* animator = nullptr;
    NavMeshAgent* agent = nullptr;
};

TEST_F(TestCharacterTest, AtRestOnlyTheStrengthParameterMoves) {
    TestCharacter& character = make();
    host.step(kFrame);
    EXPECT_TRUE(log.contains("False"));
    // Exact comparison is intended: with the stick at rest the rotation must not be touched at
    // all, not merely stay close.
    EXPECT_EQ(character.transform().rotation(), Quaternion::identity());
    EXPECT_EQ(agent->velocity(), Vector3::zero());
    EXPECT_EQ(animator->GetFloat("x"), 0.0f);
}

TEST_F(TestCharacterTest, PushingRightTurnsToTheCamerasRightAndWalksThere) {
    TestCharacter& character = make();
    joystick->setValue(Vector2(1.0f, 0.0f));
    // 120 frames of 1/60 s give two simulated seconds, enough for the turn, the velocity and the
    // animator value to settle.
    for (int i = 0; i < 120; ++i) host.step(kFrame);
    // Camera forward flattened is +x; its right is -z.
    expectNear(character.transform().forward(), Vector3(0.0f, 0.0f, -1.0f));
    expectNear(agent->velocity(), Vector3(0.0f, 0.0f, -agent->speed));
    EXPECT_GT(animator->GetFloat("x"), 0.9f);
    EXPECT_LT(character.transform().position().z, -1.0f);
    // The camera is pitched 20 degrees down, so this exact zero shows that none of its tilt leaks
    // into the walk.
    EXPECT_EQ(character.transform().position().y, 0.0f);
}

class MouseLookTest : public ::testing::Test {
protected:
    MouseLook& make(RotationAxes axes) {
        host.world().beginBatch();
        // The turned transform belongs to a separate object, so the tests read the result from
        // view and not from the object that carries MouseLook.
        view = &GameObject::create("View").transform();
        MouseLook& look = GameObject::create("Look").addComponent<MouseLook>();
        look.axes = axes;
        look.camera = view;
        host.world().endBatch();
        return look;
    }
    // Reads a float field by its registered name, which lets the tests see the accumulated angles
    // as well as the resulting rotation.
    float field(MouseLook& look, const char* name) {
        return TypeRegistry::instance().find<MouseLook>()->findField(name)->get(&look).asFloat();
    }
    runner::EngineHost host;
    Transform* view = nullptr;
};

TEST_F(MouseLookTest, XAndYTurnsOnlyInTheFrameOfThePress) {
    MouseLook& look = make(RotationAxes::MouseXAndY);
    auto& input = host.scriptedInput();
    input.setAxes(1.0f, 0.0f);
    input.mouseDown(0, 10, 10);
    host.step(0.02);
    // One unit of horizontal axis adds 15 degrees in the frame of the press.
    EXPECT_EQ(field(look, "rotationX"), 15.0f);
    // The button stays down for these ten frames and both axes are pushed, yet neither angle may
    // change, because only the press itself counts in this mode.
    for (int i = 0; i < 10; ++i) {
        input.setAxes(1.0f, 1.0f);
        host.step(0.02);
    }
    EXPECT_EQ(field(look, "rotationX"), 15.0f);
    EXPECT_EQ(field(look, "rotationY"), 0.0f);
    // The view turns against the sign of rotationX: -15 degrees reads back as 360 - 15 = 345.
    expectNear(view->localEulerAngles(), Vector3(0.0f, 345.0f, 0.0f));
}

TEST_F(MouseLookTest, PitchIsClampedAndSignedByMode) {
    MouseLook& look = make(RotationAxes::MouseY);
    // Twenty frames of upward input push well past the limit, so the field must come to rest on
    // exactly 60.
    for (int i = 0; i < 20; ++i) {
        host.scriptedInput().setAxes(0.0f, 1.0f);
        host.step(0.02);
    }
    EXPECT_EQ(field(look, "rotationY"), 60.0f);
    // The pitch is applied negated, so a field value of 60 reads back as 360 - 60 = 300.
    expectNear(view->localEulerAngles(), Vector3(300.0f, 0.0f, 0.0f));
}

TEST_F(MouseLookTest, MouseXTurnsWithoutLimit) {
    MouseLook& look = make(RotationAxes::MouseX);
    for (int i = 0; i < 6; ++i) {
        host.scriptedInput().setAxes(2.0f, 0.0f);
        host.step(0.02);
    }
    // Six frames of 2 units at 15 degrees per unit make 180. The field stays at zero below, so
    // this mode does not keep its angle there.
    expectNear(view->localEulerAngles(), Vector3(0.0f, 180.0f, 0.0f));
    EXPECT_EQ(field(look, "rotationX"), 0.0f);
}

TEST(MoveTest, WithoutWobbleItDriftsDiagonallyAndLeavesATrail) {
    runner::EngineHost host;
    Move& mover = GameObject::create("Mover").addComponent<Move>();
    // Zero removes the wobble and leaves plain drift: 10 steps of 0.1 s at speed 2 move it by 2 on
    // both x and y.
    mover.CurveSpeed = 0.0f;
    mover.MoveSpeed = 2.0f;
    for (int i = 0; i < 10; ++i) host.step(0.1);
    expectNear(mover.transform().position(), Vector3(2.0f, 2.0f, 0.0f));
    const auto& lines = DrawList::current().debugLines();
    // One line per step is expected to remain in the list. The assertion also stops the test
    // before back() could be called on an empty list.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.back().color, Color(0.0f, 1.0f, 0.0f, 1.0f));
    expectNear(lines.back().end, mover.transform().position());
}

class ShootTest : public ::testing::Test {
protected:
    ShootTest() {
        // With this size the click at (400, 300) falls on the centre of the screen, along the
        // camera's forward axis.
        host.screen().setSize(800, 600);
        host.world().beginBatch();
        mainCamera(Vector3(0.0f, 0.0f, -10.0f), Quaternion::identity());
        GameObject& wall = GameObject::create("Wall");
        // The box is 1 thick and centred on the origin, so its near face lies at z = -0.5, which
        // is 9.5 from the camera at z = -10.
        wall.addComponent<BoxCollider>().setSize(Vector3(20.0f, 20.0f, 1.0f));
        hole = &GameObject::create("Hole");
        shoot = &GameObject::create("Gun").addComponent<Shoot>();
        shoot->bulletHole = hole;
        host.world().endBatch();
        host.step(kFrame);
    }
    int holes() {
        int count = 0;
        // The match is on the full name, so the template object "Hole" is not counted, only its
        // copies.
        for (GameObject* root : host.world().activeScene().rootObjects())
            if (root->name() == "Hole(Clone)") ++count;
        return count;
    }
    // Press and release each get a frame of their own, so the component can see the two as
    // separate events.
    void click() {
        host.scriptedInput().mouseDown(0, 400, 300);
        host.step(kFrame);
        host.scriptedInput().mouseUp(0, 400, 300);
        host.step(kFrame);
    }
    runner::EngineHost host;
    GameObject* hole = nullptr;
    Shoot* shoot = nullptr;
};

TEST_F(ShootTest, AReleaseOverTheWallPlacesAMarkFacingOut) {
    shoot->shootDistance = 100.0f;
    click();
    ASSERT_EQ(holes(), 1);
    GameObject* mark = nullptr;
    // The count of one asserted above guarantees that this loop finds a mark and that it is the
    // only one.
    for (GameObject* root : host.world().activeScene().rootObjects())
        if (root->name() == "Hole(Clone)") mark = root;
    // The ray meets the wall at (0, 0, -0.5). The mark is shifted by (-0.02, 0.02, -0.03), which
    // puts it 0.03 in front of the face.
    expectNear(mark->transform().position(), Vector3(-0.02f, 0.02f, -0.53f));
    expectNear(mark->transform().up(), Vector3(0.0f, 0.0f, -1.0f));
}

TEST_F(ShootTest, NoDistanceOrNoHitPlacesNothing) {
    click();  // shootDistance 0
    EXPECT_EQ(holes(), 0);
    shoot->shootDistance = 5.0f;  // the wall is 9.5 away
    click();
    EXPECT_EQ(holes(), 0);
}

TEST(TypedEventTest, EachPressRaisesTheHitAndTheWiredHandlerLogsIt) {
    LogCapture log;
    runner::EngineHost host;
    Print& print = GameObject::create("Printer").addComponent<Print>();
    host.scriptedInput().keyDown(KeyCode::Space);
    host.step(kFrame);
    host.scriptedInput().keyUp(KeyCode::Space);
    host.step(kFrame);
    EXPECT_TRUE(log.texts().empty());  // no listener yet

    handler& listener = GameObject::create("Handler").addComponent<handler>();
    // A result that tests true ends the test here, since the checks below need the handler to be
    // wired.
    ASSERT_FALSE(print.m_MyEvent.addWired(listener.handle(), "HandleDeath", std::nullopt));
    for (int press = 0; press < 2; ++press) {
        host.scriptedInput().keyDown(KeyCode::Space);
        host.step(kFrame);
        // The key must come up before the next round, otherwise the second keyDown would not be a
        // new press.
        host.scriptedInput().keyUp(KeyCode::Space);
        host.step(kFrame);
    }
    // Comparing the whole list proves one line per press and none for the releases.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"player die :( False", "player die :( False"}));
}

}  // namespace
}  // namespace arbook::character_test
