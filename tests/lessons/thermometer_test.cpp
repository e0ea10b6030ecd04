// The thermometer through real trigger reports: the size of each contact
// step, the hold on the target after 9.9 s, the linear return to room level,
// and contacts that interrupt the return. Frames and fixed steps are both
// 1/64 s, so every frame has exactly one physics step.
#include "lessons/Thermometer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/engine_host.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math/mathf.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"
#include "support/headless_fixture.hpp"

namespace arbook::thermometer_test {
namespace {

using engine::GameObject;
using engine::Mathf;
using engine::Vector3;

// The tests never call the contact handlers themselves: a probe is moved onto or away from the
// trigger box and the next physics step reports it. The constructor ends with one frame, so each
// test starts from a thermometer that has already run once.
class ThermometerTest : public ::testing::Test,
                        public test::CapturedLog,
                        public test::Headless<runner::EngineHost> {
public:
    explicit ThermometerTest(float sceneHeight = 0.55f) {
        // 1/64 has an exact binary value, so frame clock and fixed clock add up the same sums and
        // cannot drift apart over the long waits below.
        frameTime = 1.0 / 64;
        host.world().clock().fixedDeltaTime = frameTime;
        host.world().beginBatch();
        GameObject& body = GameObject::create("Thermometer");
        body.addComponent<engine::BoxCollider>().setIsTrigger(true);
        column = &GameObject::create("Mercury");
        column->transform().setParent(&body.transform(), false);
        column->transform().setLocalScale({1, sceneHeight, 1});
        thermometer = &body.addComponent<Thermometer>();
        // The column is assigned before the batch ends and the first frame runs, so that frame
        // already finds it.
        thermometer->mercry = column;
        hot = &probe("Hot", "hot");
        cold = &probe("Cold", "cold");
        other = &probe("Spoon", "Untagged");
        host.world().endBatch();
        frame();
    }
    GameObject& probe(const char* name, const char* tag) {
        GameObject& object = GameObject::create(name);
        object.setTag(tag);
        object.addComponent<engine::SphereCollider>();
        // The box sits at the origin, so a new probe is moved away before the first step;
        // otherwise the set-up frame would count as a contact.
        release(object);
        return object;
    }
    // Moving the probe reports nothing by itself. A frame has to follow before the thermometer
    // learns of the contact, and the same holds for release.
    void touch(GameObject& object) { object.transform().setPosition({0, 0, 0}); }
    // The probes wait together away from the thermometer; none is a trigger.
    void release(GameObject& object) { object.transform().setPosition({10, 0, 0}); }
    float height() const { return column->transform().localScale().y; }

    GameObject* column = nullptr;
    Thermometer* thermometer = nullptr;
    GameObject* hot = nullptr;
    GameObject* cold = nullptr;
    GameObject* other = nullptr;
};

// The column does not drift to the 0.7 of the later tests by itself: the return needs an object
// that leaves.
TEST_F(ThermometerTest, TheColumnKeepsItsSceneHeightUntilTheFirstContact) {
    seconds(1);
    EXPECT_FLOAT_EQ(height(), 0.55f);
    EXPECT_EQ(thermometer->offset, Vector3(1, 0, 1));
    EXPECT_FLOAT_EQ(thermometer->time, 0.01f);
    EXPECT_FALSE(thermometer->temp);
}

TEST_F(ThermometerTest, EachContactStepMovesTheFractionTimeOfTheRemainingWay) {
    struct Case {
        const char* tag;
        float target;
    };
    // The first hot step goes from 0.55 to 0.55 + 0.43 * 0.01 = 0.5543. The cold case starts near
    // 0.7, where the return left the column, so its first step is about -0.003.
    for (const Case c : {Case{"hot", 0.98f}, Case{"cold", 0.4f}}) {
        SCOPED_TRACE(c.tag);
        GameObject& source = std::string(c.tag) == "hot" ? *hot : *cold;
        touch(source);
        // The first step, with time at 0.01, covers 1 % of the way.
        float before = height();
        frame();
        EXPECT_FLOAT_EQ(height(), Mathf::lerp(before, c.target, 0.01f));
        // Written out as well, so that the expected value does not rest on Mathf::lerp alone.
        EXPECT_FLOAT_EQ(height(), before + (c.target - before) * 0.01f);
        EXPECT_TRUE(thermometer->temp);
        // Later steps use the time grown by the frames in between.
        for (int i = 0; i < 40; ++i) {
            before = height();
            // Read before the frame, because the contact step uses the time as it stands before
            // that frame adds its own growth.
            const float factor = thermometer->time;
            frame();
            ASSERT_EQ(height(), Mathf::lerp(before, c.target, factor)) << "step " << i;
        }
        // 41 frames are the first one plus the 40 of the loop: 0.01 + 41/64 * 0.1 = 0.0741.
        EXPECT_NEAR(thermometer->time, 0.01f + 41 * frameTime * 0.1, 1e-5);
        EXPECT_EQ(column->transform().localScale().x, 1.0f);
        EXPECT_EQ(column->transform().localScale().z, 1.0f);
        release(source);
        // The return takes ten seconds, so twelve let it end and clear temp before the next source
        // touches.
        seconds(12);
        ASSERT_FALSE(thermometer->temp);
    }
}

TEST_F(ThermometerTest, ContactBeyondNinePointNineSecondsHoldsTheTargetExactly) {
    for (auto [source, target] : {std::pair{&hot, 0.98f}, std::pair{&cold, 0.4f}}) {
        touch(**source);
        seconds(9.9);
        // 0.01 + 9.9 * 0.1 is 1 on paper; 0.999 leaves room for rounding in the many small
        // additions.
        EXPECT_GE(thermometer->time, 0.999f) << "the factor reaches 1 after 9.9 s of contact";
        // Now time is about 1.02, clearly past 1, so the comparison with the target can be exact.
        seconds(0.2);
        EXPECT_GE(thermometer->time, 1.0f);
        EXPECT_EQ(height(), target);
        seconds(3);
        EXPECT_EQ(height(), target) << "no clamp on time, but the step itself is clamped";
        release(**source);
        frame();
        EXPECT_FLOAT_EQ(thermometer->time, 0.01f) << "time falls back on the first free frame";
        seconds(11);
    }
}

TEST_F(ThermometerTest, AnOtherTagChangesNothingButItsLeavingStartsTheReturn) {
    // The spoon does not move the column, so the height is set by hand. From 0.98 the return has
    // 0.28 to go down to 0.7.
    column->transform().setLocalScale({1, 0.98f, 1});
    touch(*other);
    seconds(2);
    EXPECT_EQ(height(), 0.98f);
    EXPECT_FALSE(thermometer->temp);

    release(*other);
    frame();
    // The return is linear: t grows 0.1 per second, 1/64 s frames.
    seconds(5);
    // Half the way gives 0.98 - 0.14 = 0.84. The tolerance is the travel of two frames, about
    // 0.0009.
    EXPECT_NEAR(height(), 0.98f - 0.28f * 0.5f, 0.28f * 0.1f * frameTime * 2);
    seconds(5);
    const float oneStep = 0.28f * 0.1f * static_cast<float>(frameTime);
    // The loop may stop up to one step, about 0.0004, away from 0.7, and the column then stays
    // there.
    EXPECT_NEAR(height(), 0.7f, oneStep);
    const float last = height();
    seconds(2);
    EXPECT_EQ(height(), last) << "no final snap after the loop ends";
}

TEST_F(ThermometerTest, TouchingDuringTheReturnStopsItWhereItIs) {
    column->transform().setLocalScale({1, 0.98f, 1});
    touch(*other);
    frame();
    release(*other);
    seconds(3);
    // Three seconds into the return the column is near 0.98 - 0.084 = 0.896, well between both
    // ends, so a jump to either would show.
    const float during = height();
    ASSERT_LT(during, 0.98f);
    ASSERT_GT(during, 0.7f);

    touch(*cold);
    frame();
    // From 0.896 the first cold step is about 0.005 down. The factor is 0.01 again because time
    // fell back while nothing touched.
    EXPECT_FLOAT_EQ(height(), Mathf::lerp(during, 0.4f, 0.01f))
        << "starts slowly again from where the return was";
    float previous = height();
    for (int i = 0; i < 30; ++i) {
        frame();
        ASSERT_LT(height(), previous) << "no return pulls it back up";
        previous = height();
    }
}

TEST_F(ThermometerTest, WithTwoInsideTheNextStepOfTheRemainingOneStopsTheReturn) {
    touch(*hot);
    touch(*other);
    seconds(1);
    const float before = height();
    // About 0.11 after one second of contact. It is not reset when the spoon leaves, since the hot
    // probe is still inside.
    const float factor = thermometer->time;
    release(*other);
    frame();
    // The leaving object's exit comes before the remaining one's stay in the
    // same step: the return writes the height unchanged, then the hot step.
    EXPECT_FLOAT_EQ(height(), Mathf::lerp(before, 0.98f, factor));
    EXPECT_TRUE(thermometer->temp);
    float previous = height();
    // A return still running would pull towards 0.7 and break the steady rise towards 0.98.
    for (int i = 0; i < 30; ++i) {
        frame();
        ASSERT_GT(height(), previous);
        previous = height();
    }
    EXPECT_FALSE(log.contains("error:"));
}

}  // namespace
}  // namespace arbook::thermometer_test
