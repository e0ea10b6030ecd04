// The friction and exploded-view controllers: the parameters they set on
// their controllers and the button made usable after the friction run.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/engine_host.hpp"
#include "lessons/BoatController.hpp"
#include "lessons/Metro_Controller.hpp"
#include "lessons/WoodController.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

namespace arbook::friction_test {
namespace {

using engine::GameObject;

// One controller declares the parameters of all three lesson components, and each test uses those
// it needs. The constructor opens a batch, the test adds its objects, and ready() closes the batch
// and runs a frame, so it must come before the calls under test.
class FrictionTest : public ::testing::Test {
public:
    FrictionTest() {
        std::string error;
        controller = engine::AnimatorController::parse(R"({"parameters": [
              {"name": "friction", "type": "Bool"}, {"name": "without_friction", "type": "Bool"},
              {"name": "explode", "type": "Bool"}],
            "defaultState": "Idle", "states": [{"name": "Idle", "clip": null}], "transitions": []})",
                                                       nullptr, error);
        // Thrown because gtest's fatal assertions cannot be used in a constructor.
        if (!controller) throw std::runtime_error(error);
        host.world().beginBatch();
    }
    // Creates an object with an Animator on the fixture's controller, which the fixture holds for
    // the length of the test. Tests add the component to the same object through
    // animator.gameObject() when it is to use the Animator found there.
    engine::Animator& animated(const char* name) {
        auto& animator = GameObject::create(name).addComponent<engine::Animator>();
        animator.runtimeAnimatorController = engine::Ref<engine::AnimatorController>(controller.get());
        return animator;
    }
    void ready() {
        host.world().endBatch();
        host.step(1.0 / 60);
    }

    engine::LogCapture log;
    runner::EngineHost host;
    std::shared_ptr<engine::AnimatorController> controller;
};

TEST_F(FrictionTest, TheBoatSetsFrictionAndOffersTheFrictionlessRunOnceTheFirstEnds) {
    engine::Animator& animator = animated("Boat");
    // The boat is given no reference to an Animator; it works with the one on its own object.
    auto& boat = animator.gameObject().addComponent<BoatController>();
    auto& button = GameObject::create("WithoutFriction").addComponent<engine::Button>();
    // Starts unusable, so that the end of the friction run can be seen to enable it.
    button.setInteractable(false);
    boat.without_friction = &button;
    ready();

    // The boat's withoutFriction clears "friction" and does not touch the button. Called first, it
    // changes nothing visible, as the parameter is false from the start.
    boat.withoutFriction();
    EXPECT_FALSE(animator.GetBool("friction")) << "before any run: false, as it started";
    EXPECT_FALSE(button.interactable());
    boat.withFriction();
    EXPECT_TRUE(animator.GetBool("friction"));
    // Called by hand: the Idle state has no clip, so no animation reaches an end in this test.
    boat.AnimationWithFrictionEnd();
    EXPECT_TRUE(button.interactable());
    boat.withoutFriction();
    EXPECT_FALSE(animator.GetBool("friction"));
    EXPECT_TRUE(button.interactable()) << "nothing makes it unusable again";
    EXPECT_FALSE(log.contains("error:"));
}

// Unlike the boat, the wood drives an Animator on another object, which has to be assigned. It
// sets the separate parameter "without_friction" and leaves "friction" alone.
TEST_F(FrictionTest, TheWoodSwitchesItsSceneControllerToWithoutFriction) {
    auto& wood = GameObject::create("WoodModel").addComponent<WoodController>();
    engine::Animator& animator = animated("Wood");
    wood.animator = &animator;
    ready();
    wood.WoodFallingEnd();
    EXPECT_TRUE(animator.GetBool("without_friction"));
    EXPECT_FALSE(animator.GetBool("friction"));
}

// ExplodView inverts the current value instead of taking one, so the view depends on how many
// calls came before: false, true, false.
TEST_F(FrictionTest, ExplodedViewFlipsAndTwoCallsRestore) {
    engine::Animator& animator = animated("Machine");
    auto& machine = animator.gameObject().addComponent<Metro_Controller>();
    ready();
    machine.ExplodView();
    EXPECT_TRUE(animator.GetBool("explode"));
    machine.ExplodView();
    EXPECT_FALSE(animator.GetBool("explode"));
}

TEST_F(FrictionTest, WithoutAControllerOnTheObjectACallEndsWithTheEngineLine) {
    auto& machine = GameObject::create("Bare").addComponent<Metro_Controller>();
    ready();
    // The frame run by ready() passes without an Animator; the error comes only when the call
    // needs it.
    EXPECT_THROW(machine.ExplodView(), engine::MissingReferenceError);
}

}  // namespace
}  // namespace arbook::friction_test
