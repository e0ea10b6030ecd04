// Cameras: the view and projection conventions, the explicit projection,
// oblique near planes, screen points and which camera is the main one.
#include "platform/render/camera.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/device/screen.hpp"
#include "platform/render/projection.hpp"

namespace arbook::engine::camera_test {
namespace {

// Compares axis by axis, so a failure names the component that is off. The tolerance absorbs the
// rounding of the rotations and matrix products.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Creates the object in the current world, so a test must declare its World first. The returned
// reference is valid only while that object lives.
Camera& makeCamera(const Vector3& position, const Quaternion& rotation, const char* name = "Camera") {
    GameObject& object = GameObject::create(name);
    object.transform().setPosition(position);
    object.transform().setRotation(rotation);
    return object.addComponent<Camera>();
}

// Applies the projection and the perspective divide, giving coordinates in which the visible range
// is -1 to 1. The point must not lie in the plane of the camera, where w is zero under a
// perspective projection.
Vector3 ndc(const Matrix4x4& projection, const Vector3& cameraPoint) {
    Vector4 clip = projection * Vector4(cameraPoint, 1.0f);
    return clip.xyz() / clip.w;
}

// World space has +z ahead of an unturned camera, while camera space has it at -z. A point at
// world z = 5 therefore reads -5, and x and y keep their signs.
TEST(CameraTest, WorldToCameraLooksDownMinusZWithARightHandedSpace) {
    struct Case {
        const char* what;
        Vector3 position;
        Quaternion rotation;
        Vector3 world;
        Vector3 expected;  // camera space
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 0}, Quaternion::identity(), {0, 0, 5}, {0, 0, -5}},
        {"to the right stays +x", {0, 0, 0}, Quaternion::identity(), {2, 0, 5}, {2, 0, -5}},
        {"above stays +y", {0, 0, 0}, Quaternion::identity(), {0, 3, 0}, {0, 3, 0}},
        {"moved camera", {1, 2, 3}, Quaternion::identity(), {1, 2, 4}, {0, 0, -1}},
        {"turned right: world +x is ahead",
         {0, 0, 0},
         Quaternion::angleAxis(90, Vector3::up()),
         {4, 0, 0},
         {0, 0, -4}},
        {"turned right: world +z is on the left",
         {0, 0, 0},
         Quaternion::angleAxis(90, Vector3::up()),
         {0, 0, 1},
         {-1, 0, 0}},
    };
    World world;
    Screen screen;
    ScreenScope screenScope{screen};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera& camera = makeCamera(c.position, c.rotation);
        // The moved camera at (1, 2, 3) sees (1, 2, 4) as one unit ahead: the position is
        // subtracted first, then z changes sign.
        expectNear(camera.worldToCameraMatrix().multiplyPoint3x4(c.world), c.expected);
        // Runs the same case backwards, so the two matrices must undo each other, including the
        // flip of z.
        expectNear(camera.cameraToWorldMatrix().multiplyPoint3x4(c.expected), c.world);
    }
}

// The projection is derived from field of view, clip planes and screen size until one is set by
// hand. That one then wins until it is reset.
TEST(CameraTest, ProjectionFollowsTheSettingsAndTheScreenUntilOneIsSetExplicitly) {
    World world;
    Screen screen;
    ScreenScope screenScope{screen};
    screen.setSize(1920, 1080);
    Camera& camera = makeCamera({}, Quaternion::identity());
    EXPECT_FLOAT_EQ(camera.aspect(), 1920.0f / 1080.0f);
    // A new camera starts with a field of view of 60 degrees and clip planes at 0.3 and 1000. The
    // comparison is exact, so both sides must be computed in the same way.
    EXPECT_EQ(camera.projectionMatrix(), Matrix4x4::perspective(60, 1920.0f / 1080.0f, 0.3f, 1000));

    camera.setFieldOfView(40);
    camera.setNearClipPlane(1);
    camera.setFarClipPlane(50);
    // A square screen makes the aspect 1. The camera is not told of the change, so it must take
    // the size from the screen by itself.
    screen.setSize(1000, 1000);
    EXPECT_EQ(camera.projectionMatrix(), Matrix4x4::perspective(40, 1, 1, 50));

    Matrix4x4 fixed = Matrix4x4::scale({2, 3, 4});
    camera.setProjectionMatrix(fixed);
    // Settings changed while the explicit matrix is in force are still stored. They show only
    // after the reset below.
    camera.setFieldOfView(90);
    screen.setSize(800, 600);
    EXPECT_TRUE(camera.hasCustomProjection());
    EXPECT_EQ(camera.projectionMatrix(), fixed) << "kept whatever the settings do";

    camera.resetProjectionMatrix();
    EXPECT_FALSE(camera.hasCustomProjection());
    // Combines the 90 degrees and the 800 by 600 screen set in the meantime with the clip planes 1
    // and 50 from before.
    EXPECT_EQ(camera.projectionMatrix(), Matrix4x4::perspective(90, 800.0f / 600.0f, 1, 50));
}

// The near plane gives depth -1 and the far plane 1. The points have negative z because the camera
// looks down -z.
TEST(CameraTest, NearAndFarPlanesMapToTheEndsOfClipDepth) {
    Matrix4x4 p = Matrix4x4::perspective(60, 1.5f, 0.5f, 100);
    EXPECT_NEAR(ndc(p, {0, 0, -0.5f}).z, -1.0f, 1e-5);
    EXPECT_NEAR(ndc(p, {0, 0, -100}).z, 1.0f, 1e-4);
}

// A plane facing away from the camera, `distance` ahead of it, tilted about
// camera x by `tilt` degrees: the camera lies on its negative side.
Vector4 planeAhead(float distance, float tilt) {
    // At tilt 0 the normal is (0, 0, -1), which points away from the camera.
    Vector3 normal = Quaternion::angleAxis(tilt, Vector3::right()) * Vector3(0, 0, -1);
    Vector3 point(0, 0, -distance);
    // The fourth component makes the dot product zero for points on the plane. At distance 2 and
    // tilt 0 the product of normal and point is 2, so it becomes -2, which is also the value at
    // the camera itself, the origin.
    return {normal, -Vector3::dot(normal, point)};
}

TEST(CameraTest, ObliqueNearPlaneClipsAtThePlaneAndKeepsWhatLiesBeyond) {
    const Matrix4x4 p = Matrix4x4::perspective(60, 1.5f, 0.3f, 1000);
    for (float tilt : {0.0f, 25.0f, -40.0f}) {
        for (float distance : {2.0f, 10.0f}) {
            SCOPED_TRACE(testing::Message() << "tilt " << tilt << ", distance " << distance);
            Vector4 plane = planeAhead(distance, tilt);
            // The checks below rely on the camera being on the negative side, so a wrong plane
            // stops the test here.
            ASSERT_LT(plane.w, 0.0f) << "the camera is on the negative side";
            Matrix4x4 oblique = obliqueNearPlane(p, plane);
            Vector3 normal = plane.xyz();
            Vector3 onPlane(0, 0, -distance);
            // Perpendicular to both the normal and the x axis, so moving along it stays in the
            // plane. At tilt 0 it is (0, -1, 0).
            Vector3 alongPlane = Vector3::cross(normal, Vector3::right()).normalized();
            for (float s : {0.0f, 0.3f, -0.5f}) {
                // Samples three places on the plane, since a tilted plane could match at its
                // centre alone and still be wrong elsewhere.
                Vector3 point = onPlane + alongPlane * s;
                EXPECT_NEAR(ndc(oblique, point).z, -1.0f, 1e-3) << "on the plane: the near clip depth";
                EXPECT_LT(ndc(oblique, point - normal * 0.2f).z, -1.0f) << "behind the plane: clipped";
                EXPECT_GT(ndc(oblique, point + normal * 0.2f).z, -1.0f) << "beyond the plane: kept";
            }
            // x and y stay those of the original projection.
            Vector3 beyond(0.4f, -0.3f, -distance - 5);
            EXPECT_NEAR(ndc(oblique, beyond).x, ndc(p, beyond).x, 1e-5);
            EXPECT_NEAR(ndc(oblique, beyond).y, ndc(p, beyond).y, 1e-5);
        }
    }
}

// The member must give exactly what the free function gives for the camera's current projection.
// It only returns the matrix, so the camera still has no explicit one afterwards.
TEST(CameraTest, CalculateObliqueMatrixBendsTheCamerasOwnProjectionAndChangesNothing) {
    World world;
    Screen screen;
    ScreenScope screenScope{screen};
    Camera& camera = makeCamera({}, Quaternion::identity());
    Vector4 plane = planeAhead(3, 0);
    EXPECT_EQ(camera.calculateObliqueMatrix(plane), obliqueNearPlane(camera.projectionMatrix(), plane));
    EXPECT_FALSE(camera.hasCustomProjection());
}

TEST(CameraTest, TransformPlaneKeepsPointsOnThePlane) {
    // Moves, turns and scales at once, so a plane carried over by rotating its normal alone would
    // miss the moved points.
    Matrix4x4 m = Matrix4x4::trs({1, -2, 3}, Quaternion::euler(10, 70, -20), {2, 2, 2});
    // A plane is its normal and an offset. The point (0, 0, 4) gives 4 - 4 = 0 and so lies on it.
    Vector4 plane(0, 0, 1, -4);  // z = 4
    Vector4 moved = transformPlane(m, plane);
    for (Vector3 point : {Vector3(0, 0, 4), Vector3(3, -1, 4), Vector3(-2, 5, 4)})
        EXPECT_NEAR(Vector4::dot(moved, Vector4(m.multiplyPoint3x4(point), 1)), 0.0f, 1e-4);
    // The point at z = 5 gives 1 before the move, so it must stay on the positive side after it.
    EXPECT_GT(Vector4::dot(moved, Vector4(m.multiplyPoint3x4({0, 0, 5}), 1)), 0.0f)
        << "the sides keep their sign";
}

// Pixels count from the bottom-left corner, and z is the distance ahead of the camera in world
// units. A point 10 above the axis at depth 10 reaches the top edge at y = 600.
TEST(CameraTest, WorldToScreenPointGivesPixelsAndTheDepthInFrontOfTheCamera) {
    World world;
    Screen screen;
    ScreenScope screenScope{screen};
    screen.setSize(800, 600);
    Camera& camera = makeCamera({0, 1, -10}, Quaternion::identity());
    camera.setFieldOfView(90);  // the top edge at height = depth
    struct Case {
        const char* what;
        Vector3 world;
        Vector3 expected;
    };
    const Case cases[] = {
        {"straight ahead: the centre", {0, 1, 0}, {400, 300, 10}},
        {"top edge", {0, 11, 0}, {400, 600, 10}},
        {"bottom-left corner", {-10 * 800.0f / 600.0f, -9, 0}, {0, 0, 10}},
        {"behind: negative depth", {0, 1, -15}, {400, 300, -5}},
    };
    // The corner case puts x at -13.33. The half width at depth 10 is 10 times the aspect of
    // 1.333, so this lands on x = 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(camera.worldToScreenPoint(c.world), c.expected, 1e-2f);
    }
    SCOPED_TRACE("in the camera's plane: the centre");
    // At depth zero there is no perspective divide to make, so the result is the screen centre
    // although the point lies 3 units to the side.
    expectNear(camera.worldToScreenPoint({3, 1, -10}), {400, 300, 0});
}

// Follows the choice through enabling, disabling, deactivating and destroying. The untagged camera
// stays enabled to the end and is never chosen.
TEST(CameraTest, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    World world;
    Screen screen;
    ScreenScope screenScope{screen};
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& untagged = makeCamera({}, Quaternion::identity(), "Plain");
    Camera& first = makeCamera({}, Quaternion::identity(), "First");
    // The tag is set after the camera was added, so the choice must depend on the tag at the time
    // of asking.
    first.gameObject().setTag("MainCamera");
    Camera& second = makeCamera({}, Quaternion::identity(), "Second");
    second.gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), &first);
    // The list of all cameras counts the untagged one too.
    EXPECT_EQ(Camera::allCameras().size(), 3u);
    (void)untagged;

    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    first.setEnabled(true);
    EXPECT_EQ(Camera::main(), &second) << "re-enabled cameras come last";
    second.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), &first) << "an inactive object's camera does not count";
    // The second camera is still inactive, so destroying the first leaves only the untagged one,
    // which does not qualify.
    Object::destroyImmediate(&first.gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace arbook::engine::camera_test
