// The gravity camera: the poses the device's tilt gives, the window of
// samples, and going back to the recorded pose.
#include "cameras/GravityCamera.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "cameras/camera_fixture.hpp"
#include "platform/core/game_object.hpp"

namespace arbook::cameras_test {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

const Vector3 kStart(0, 1, -10);
// The camera starts ten units behind the model but turned 10 degrees off it. A camera that simply
// looked at its target would fail, because the tilt must be added to the recorded rotation.
const Quaternion kStartRotation = Quaternion::angleAxis(10, Vector3::up());

// Places a model and a gravity camera that targets it, then drives the camera by setting the
// device's acceleration. The target is assigned before the batch ends, so it is there from the
// first frame.
class GravityCameraTest : public ::testing::Test {
protected:
    GravityCameraTest() {
        host.world().beginBatch();
        model = &GameObject::create("Model");
        model->transform().setPosition({0, 1, 0});
        GameObject& cameraObject = GameObject::create("Camera");
        cameraObject.transform().setPosition(kStart);
        cameraObject.transform().setRotation(kStartRotation);
        camera = &cameraObject.addComponent<GravityCamera>();
        camera->target = &model->transform();
        host.world().endBatch();
    }
    // One call is one frame and adds one sample to the camera's window.
    void tilt(float x, float y, float z = 0) {
        host.scriptedInput().setAcceleration(x, y, z);
        host.step(kFrame);
    }
    // The start pose turned by h about world up, then by v about world right,
    // both through `centre`.
    void expectTurned(float h, float v, const Vector3& centre = {0, 1, 0}) {
        // The turn about up acts first because it is the right factor. For h = 0 and v = -30, the
        // offset (0, 0, -10) becomes about (0, -5, -8.66), which puts the camera at y = -4, below
        // the model.
        Quaternion turns = turn(v, Vector3::right()) * turn(h, Vector3::up());
        expectNear(camera->transform().position(), centre + turns * (kStart - centre), 1e-3f);
        expectSameRotation(camera->transform().rotation(), turns * kStartRotation);
    }

    runner::EngineHost host;
    GameObject* model = nullptr;
    GravityCamera* camera = nullptr;
};

TEST_F(GravityCameraTest, TheDevicesTiltGivesTheTwoAngles) {
    struct Case {
        const char* what;
        Vector3 gravity;
        float h, v;
    };
    // The expected angles follow h = -60 * x and v = 60 * (y + 0.5), with h held within 60 degrees
    // and v within 30 degrees either way. For example y = -0.75 gives -15, and y = 0.6 would give
    // 66 but stops at 30. The z reading has no effect.
    const Case cases[] = {
        {"upright and still: from below", {0, -1, 0}, 0, -30},
        {"flat on a table, face up: exactly the limit", {0, 0, -1}, 0, 30},
        {"screen 60 degrees back: straight on", {0, -0.5f, -0.866f}, 0, 0},
        {"laid back past flat: held at the limit", {0, 0.6f, -0.8f}, 0, 30},
        {"upside down beyond upright: held at the limit", {0, -1.4f, 0}, 0, -30},
        {"right edge lowered", {0.5f, -0.5f, 0}, -30, 0},
        {"left edge lowered", {-0.25f, -0.75f, 0}, 15, -15},
        {"sideways beyond one gravity: clamped", {1.5f, -0.5f, 0}, -60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A full window of the same reading.
        for (int i = 0; i < 5; ++i) tilt(c.gravity.x, c.gravity.y, c.gravity.z);
        expectTurned(c.h, c.v);
    }
}

TEST_F(GravityCameraTest, AveragesTheLastFiveSamplesAndTheFirstFrameAlreadyFollows) {
    // One upright reading, then flat ones: v from the window's average y.
    struct Step {
        float y;
        float v;
        std::size_t samples;
    };
    // The sum is divided by the samples present, not by five, so the first reading counts in full.
    // The third average is -1/3, giving v = 10, and the fifth is -0.2, giving 18. On the sixth
    // frame the upright reading drops out and v jumps to 30.
    const Step steps[] = {{-1, -30, 1}, {0, 0, 2},  {0, 10, 3}, {0, 15, 4},
                          {0, 18, 5},   {0, 30, 5}, {0, 30, 5}};
    int frame = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(frame++);
        tilt(0, step.y);
        EXPECT_EQ(camera->samples().size(), step.samples);
        expectTurned(0, step.v);
    }
}

TEST_F(GravityCameraTest, ASmallerWindowForgetsSooner) {
    // With room for two samples, -1 and 0 average to -0.5, which is level. The next reading pushes
    // out the -1.
    camera->filterWindowSize = 2;
    tilt(0, -1);
    tilt(0, 0);
    expectTurned(0, 0);
    tilt(0, 0);
    expectTurned(0, 30);
    EXPECT_EQ(camera->samples().size(), 2u);
}

TEST_F(GravityCameraTest, HoldingStillHoldsTheViewStill) {
    // The pose is worked out from the recorded start each frame. If turns were added to the
    // current pose, twenty equal readings would keep moving the camera.
    for (int i = 0; i < 20; ++i) tilt(0.1f, -0.9f);
    expectTurned(-6, -24);
}

TEST_F(GravityCameraTest, TheCentreFollowsTheTargetAndItsOffsetButTheStartPoseStays) {
    camera->centerOffset = {0, 0, 2};
    for (int i = 0; i < 5; ++i) tilt(0, -1);
    expectTurned(0, -30, {0, 1, 2});
    // One frame is enough for the new centre to apply. The arm is still measured from the recorded
    // start position, so it becomes (-3, 0, -12) before turning.
    model->transform().setPosition({3, 1, 0});
    tilt(0, -1);
    expectTurned(0, -30, {3, 1, 2});
}

TEST_F(GravityCameraTest, DisablingRestoresTheRecordedPoseAndEnablingDoesNotRecordAnother) {
    for (int i = 0; i < 5; ++i) tilt(0, 0);
    expectTurned(0, 30);
    // No frame runs between this and the check, so the pose is restored during the call itself.
    camera->setEnabled(false);
    expectTurned(0, 0);
    // A pose far from the start makes it plain if enabling were to record again: the level
    // readings below would then leave the camera here.
    camera->transform().setPosition({50, 50, 50});
    camera->setEnabled(true);
    for (int i = 0; i < 5; ++i) tilt(0, -0.5f);  // the window still held the flat readings
    expectTurned(0, 0);
}

TEST(GravityCameraClampTest, ReturnsTheBoundThatValCrosses) {
    struct Case {
        float val, min, max, expected;
    };
    const Case cases[] = {{5, 0, 10, 5}, {-1, 0, 10, 0},  {11, 0, 10, 10},
                          {0, 0, 10, 0}, {10, 0, 10, 10}, {-30, -30, 30, -30}};
    // Exact comparison is fine because the result is one of the three arguments, not a computed
    // value.
    for (const Case& c : cases) EXPECT_EQ(GravityCamera::Clamp(c.val, c.min, c.max), c.expected);
    EXPECT_EQ(GravityCamera::Clamp(7, 1, 3), 3) << "any comparable type";
    EXPECT_EQ(GravityCamera::Clamp(5, 10, 0), 10) << "below min is tested first";
}

}  // namespace
}  // namespace arbook::cameras_test
