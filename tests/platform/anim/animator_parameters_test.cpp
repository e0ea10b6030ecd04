// Parameters by name: reads and writes, the warnings for names the controller
// lacks or types it does not match, triggers, the damped float, and the
// reflected one-argument forms.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/anim_fixture.hpp"
#include "platform/core/math/mathf.hpp"
#include "platform/core/reflection.hpp"

namespace arbook::anim_test {
namespace {

// Gives each test one animated object driven by lessonController. The clip file is written before
// the controller that names it, so it exists whenever that reference is resolved. No frame runs
// here, so a test starts with the parameters still at their defaults.
class AnimatorParametersTest : public AnimFixture {
protected:
    AnimatorParametersTest() {
        folder.write("anim/run.anim", runClip);
        animator = &animated(controller("anim/lesson.controller", lessonController));
    }
    engine::Animator* animator = nullptr;
};

// Covers both sources of a starting value: stage takes the 2 written in the controller, while time
// has no default there and reads 0. No frame runs, so no transition can react to Start in between.
TEST_F(AnimatorParametersTest, StartFromDefaultsAndKeepWhatIsSet) {
    EXPECT_FALSE(animator->GetBool("Start"));
    EXPECT_EQ(animator->GetInteger("stage"), 2);
    EXPECT_EQ(animator->GetFloat("time"), 0.0f);
    animator->SetBool("Start", true);
    animator->SetInteger("stage", -4);
    animator->SetFloat("time", 0.25f);
    EXPECT_TRUE(animator->GetBool("Start"));
    EXPECT_EQ(animator->GetInteger("stage"), -4);
    EXPECT_EQ(animator->GetFloat("time"), 0.25f);
    EXPECT_TRUE(animator->HasParameter("Reset"));
    EXPECT_FALSE(animator->HasParameter("start")) << "names are case-sensitive";
    // Valid reads and writes log nothing, and neither does HasParameter for an unknown name, so it
    // can be used to probe without a warning.
    EXPECT_TRUE(log.texts().empty());
}

// A failed read returns the zero value of its type and a failed write is dropped, each with a
// single warning that quotes the name and, for a mismatch, both types.
TEST_F(AnimatorParametersTest, MissingNamesAndWrongTypesWarnAndChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(engine::Animator&)> call;
        const char* warning;
    };
    const Case cases[] = {
        {"set missing bool", [](auto& a) { a.SetBool("Strat", true); },
         "warning: Parameter 'Strat' does not exist."},
        {"get missing float", [](auto& a) { EXPECT_EQ(a.GetFloat("speed"), 0.0f); },
         "warning: Parameter 'speed' does not exist."},
        {"trigger missing", [](auto& a) { a.SetTrigger("Rest"); },
         "warning: Parameter 'Rest' does not exist."},
        {"float on a bool", [](auto& a) { a.SetFloat("Start", 1.0f); },
         "warning: Parameter 'Start' is of type Bool, not Float."},
        {"bool on a trigger", [](auto& a) { a.SetBool("Reset", true); },
         "warning: Parameter 'Reset' is of type Trigger, not Bool."},
        {"int read of a float", [](auto& a) { EXPECT_EQ(a.GetInteger("time"), 0); },
         "warning: Parameter 'time' is of type Float, not Int."},
        {"trigger on an int", [](auto& a) { a.SetTrigger("stage"); },
         "warning: Parameter 'stage' is of type Int, not Trigger."},
    };
    for (const Case& c : cases) {
        // Clearing before each call lets the comparison below cover the whole log, so a second
        // warning from the same call would fail the case as well.
        log.clear();
        c.call(*animator);
        EXPECT_EQ(log.texts(), std::vector<std::string>{c.warning}) << c.what;
    }
    // The rejected writes aimed at Start, Reset and stage must have left them alone: SetFloat did
    // not turn Start on, and neither SetBool nor SetTrigger converted its value to fit.
    EXPECT_FALSE(animator->GetBool("Start"));
    EXPECT_FALSE(animator->GetBool("Reset"));
    EXPECT_EQ(animator->GetInteger("stage"), 2);
}

// Removing the controller after setup takes its parameters with it. A write then gives a different
// warning from the one for a missing name, and the state name is empty rather than the last state
// played.
TEST_F(AnimatorParametersTest, WithoutAControllerNothingExists) {
    animator->runtimeAnimatorController = nullptr;
    EXPECT_FALSE(animator->HasParameter("Start"));
    animator->SetBool("Start", true);
    EXPECT_TRUE(log.contains("warning: Animator is not playing an AnimatorController"));
    EXPECT_EQ(animator->currentStateName(), "");
}

// A trigger stays set until a transition uses it, and at most one transition is taken per frame. A
// Bool such as Start is not used up, which is why it can still win on the frame after Reset.
TEST_F(AnimatorParametersTest, TriggersStayUntilATransitionConsumesThemOrTheyAreReset) {
    animator->SetTrigger("Reset");
    frames(1);
    EXPECT_FALSE(animator->GetBool("Reset")) << "Any State -> Idle took it, even while in Idle";

    // Start and Reset together: Reset wins this frame (Any State first), Start the next.
    animator->SetTrigger("Reset");
    animator->SetBool("Start", true);
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_FALSE(animator->GetBool("Reset"));
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "Run");

    animator->SetTrigger("Reset");
    animator->ResetTrigger("Reset");
    frames(3);
    EXPECT_EQ(animator->currentStateName(), "Run") << "a cleared trigger fires nothing";
}

// Runs the same spring beside the animator, with its own value and velocity, and compares after
// every step. 60 steps of 1/60 s make 1 s, a little over three damp times of 0.3 s.
TEST_F(AnimatorParametersTest, DampedFloatFollowsTheSpringAndKeepsItsVelocity) {
    const float dt = 1.0f / 60.0f;
    float expected = 0.0f, velocity = 0.0f;
    float previous = 0.0f;
    for (int i = 0; i < 60; ++i) {
        // The caller passes no velocity, so the animator has to remember one for the parameter.
        // Starting again from zero on each call would match on step 0 and drift from step 1 on.
        animator->SetFloat("time", 1.0f, 0.3f, dt);
        expected = engine::Mathf::smoothDamp(expected, 1.0f, velocity, 0.3f, dt);
        const float now = animator->GetFloat("time");
        ASSERT_FLOAT_EQ(now, expected) << "step " << i;
        ASSERT_GE(now, previous) << "never turns back";
        ASSERT_LE(now, 1.0f) << "never overshoots";
        previous = now;
    }
    EXPECT_GT(previous, 0.95f) << "most of the way after about three damp times";
    animator->SetFloat("time", -2.0f, 0.0f, dt);
    EXPECT_EQ(animator->GetFloat("time"), -2.0f) << "no damp time sets at once";
}

// Calls the methods through the type registry, by name and with boxed values. No frame runs
// between the calls, because the Any State transition would consume the trigger before GetBool
// could see it.
TEST_F(AnimatorParametersTest, OneArgumentFormsAreReflected) {
    const auto* type = engine::TypeRegistry::instance().find<engine::Animator>();
    ASSERT_TRUE(type);
    const engine::Value reset("Reset");
    type->findMethod("SetTrigger")->invoke(animator, std::span<const engine::Value>(&reset, 1));
    EXPECT_TRUE(animator->GetBool("Reset"));
    EXPECT_TRUE(
        type->findMethod("GetBool")->invoke(animator, std::span<const engine::Value>(&reset, 1)).asBool());
    type->findMethod("ResetTrigger")->invoke(animator, std::span<const engine::Value>(&reset, 1));
    EXPECT_FALSE(animator->GetBool("Reset"));
    for (const char* name : {"GetFloat", "GetInteger", "HasParameter"})
        EXPECT_TRUE(type->findMethod(name)) << name;
    // Here speed and currentStateName are reached as fields, though in C++ they are read through
    // methods. Idle is already the current state before the first frame.
    type->findField("speed")->set(animator, engine::Value(0.5f));
    EXPECT_EQ(animator->speed(), 0.5f);
    EXPECT_EQ(type->findField("currentStateName")->get(animator).asString(), "Idle");
}

}  // namespace
}  // namespace arbook::anim_test
