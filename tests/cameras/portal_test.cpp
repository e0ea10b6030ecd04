// The portal view: where the portal cameras stand and what their oblique
// projection clips, and the small maths it builds on.
#include "cameras/Portal.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "cameras/MathUtil.hpp"
#include "cameras/camera_fixture.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"

namespace arbook::cameras_test {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::Vector4;

// The fixture owns the host, while its pointers merely refer to objects created in the host's
// world. Each test builds the scene with makePortal, poses the viewer, source and destination,
// steps one frame and only then reads the portal cameras, since that step is where the poses and
// projections are written.
class PortalTest : public ::testing::Test {
protected:
    // Builds the scene inside one batch, with the portal's references all assigned before the
    // batch closes. The count may be zero, which leaves PortalCameras empty. The new cameras are
    // also kept in creation order in the fixture's own list, so cameras[0] is the first entry of
    // the portal's list.
    Portal& makePortal(int portalCameras) {
        host.world().beginBatch();
        GameObject& viewer = GameObject::create("Main");
        main = &viewer.addComponent<Camera>();
        source = &GameObject::create("Source").transform();
        destination = &GameObject::create("Destination").transform();
        Portal& portal = GameObject::create("Portal").addComponent<Portal>();
        portal.MainCamera = main;
        portal.Source = source;
        portal.Destination = destination;
        for (int i = 0; i < portalCameras; ++i) {
            Camera& camera = GameObject::create("PortalCamera").addComponent<Camera>();
            cameras.push_back(&camera);
            portal.PortalCameras.emplace_back(&camera);
        }
        host.world().endBatch();
        return portal;
    }
    // Clip depth of a world point seen by the camera: -1 at its near plane.
    static float clipDepth(const Camera& camera, const Vector3& world) {
        // The 1 in the fourth component makes the vector a position, so the translation in the
        // view matrix applies to it.
        Vector4 clip = camera.projectionMatrix() * (camera.worldToCameraMatrix() * Vector4(world, 1));
        // The divide by w turns clip z into normalised depth, from -1 on the near plane to 1 on
        // the far plane. The reading is meant for points in front of the camera.
        return clip.z / clip.w;
    }

    runner::EngineHost host;
    Camera* main = nullptr;
    Transform* source = nullptr;
    Transform* destination = nullptr;
    std::vector<Camera*> cameras;
};

// With source and destination at one pose, moving between them cancels out and only the half turn
// remains. The viewer's offset from the portal is (3, 2, 1) - (2, 1, 5) = (1, 1, -4), and that
// offset is what gets turned.
TEST_F(PortalTest, AtOnePoseThePortalCameraIsTheViewerTurnedHalfAboutThePortalsUp) {
    makePortal(1);
    const Vector3 origin(2, 1, 5);
    const Quaternion facing = Quaternion::euler(15, 30, 5);  // the portal's own y is tilted
    for (Transform* t : {source, destination}) {
        t->setPosition(origin);
        t->setRotation(facing);
    }
    main->transform().setPosition({3, 2, 1});
    main->transform().setRotation(Quaternion::euler(-10, 200, 0));
    host.step(kFrame);

    // The axis is the portal's own up, not the world's. The tilted facing makes the two differ, so
    // a half turn about world y would miss the expected pose.
    Quaternion half = turn(180, facing * Vector3::up());
    expectNear(cameras[0]->transform().position(), origin + half * (Vector3(3, 2, 1) - origin), 1e-3f);
    expectSameRotation(cameras[0]->transform().rotation(), half * main->transform().rotation(), 1e-3f);
}

TEST_F(PortalTest, AViewerInFrontOfTheSourceLandsBehindTheDestinationLookingThroughIt) {
    makePortal(1);
    source->setPosition({0, 0, 10});
    source->setRotation(turn(180, Vector3::up()));  // faces -z
    destination->setPosition({20, 3, 0});
    destination->setRotation(turn(90, Vector3::up()));  // faces +x
    // The scale enters the mapping: the viewer's distance of 4 from the source becomes 8 behind
    // the destination. With a scale of 1 the test could not tell whether scale is applied.
    destination->setLocalScale({2, 2, 2});
    const float d = 4;
    // The viewer stands d in front of the source and looks into it.
    main->transform().setPosition(source->position() + source->forward() * d);
    main->transform().setRotation(Quaternion::lookRotation(-source->forward()));
    host.step(kFrame);

    Camera& portalCamera = *cameras[0];
    // In numbers: the viewer stands at (0, 0, 6) looking along +z, and the portal camera is
    // expected at (12, 3, 0) looking along +x.
    expectNear(portalCamera.transform().position(), Vector3(20, 3, 0) - destination->forward() * (d * 2),
               1e-3f);
    expectNear(portalCamera.transform().forward(), destination->forward(), 1e-4f);
    EXPECT_TRUE(portalCamera.hasCustomProjection());

    // The oblique near plane lies on the destination plane.
    const Vector3 onPlane[] = {{20, 3, 0}, {20, 4, 1}, {20, 2.5f, -1.5f}};
    // The three points are not in one line, so together they fix the plane. A near plane that
    // passed through the portal's centre at a wrong tilt would fail on the other two.
    for (const Vector3& p : onPlane)
        EXPECT_NEAR(clipDepth(portalCamera, p), -1.0f, 1e-3) << p.y << " " << p.z;
    EXPECT_LT(clipDepth(portalCamera, {18, 3, 0}), -1.0f) << "between the camera and the plane: clipped";
    EXPECT_LT(clipDepth(portalCamera, {19.9f, 3.2f, 0.3f}), -1.0f) << "just behind the plane: clipped";
    // This point is 13 ahead of the camera and 5 past the plane. The upper bound matters as well,
    // because an oblique near plane also moves the far plane, which must not cut the scene off
    // here.
    float beyond = clipDepth(portalCamera, {25, 3, 0});
    EXPECT_GT(beyond, -1.0f);
    EXPECT_LT(beyond, 1.0f) << "beyond the plane: drawn";
}

TEST_F(PortalTest, EveryPortalCameraGetsTheSamePoseAndProjectionEachFrame) {
    makePortal(3);
    source->setPosition({0, 0, 5});
    destination->setPosition({-4, 0, 0});
    destination->setRotation(turn(45, Vector3::up()));
    main->transform().setPosition({0, 0, 8});
    main->transform().setRotation(turn(180, Vector3::up()));
    cameras[1]->setFieldOfView(20);  // its own settings are overridden
    host.step(kFrame);
    // The comparison is exact, with no tolerance, so the cameras must receive identical values and
    // not merely close ones.
    for (Camera* camera : cameras) {
        EXPECT_EQ(camera->transform().position(), cameras[0]->transform().position());
        EXPECT_EQ(camera->transform().rotation(), cameras[0]->transform().rotation());
        EXPECT_EQ(camera->projectionMatrix(), cameras[0]->projectionMatrix());
    }
    // The next frame follows the viewer.
    Vector3 before = cameras[0]->transform().position();
    main->transform().setPosition({1, 0, 8});
    host.step(kFrame);
    // This shows only that the pose is recomputed on each step; the tests above check where it
    // lands.
    EXPECT_NE(cameras[0]->transform().position(), before);
}

TEST_F(PortalTest, WithoutPortalCamerasNothingHappens) {
    Portal& portal = makePortal(0);
    portal.MainCamera.reset();  // not even read
    // The capture is created after the scene is built, so the check covers the frame that follows.
    engine::LogCapture log;
    host.step(kFrame);
    EXPECT_TRUE(log.texts().empty());
}

TEST(MathUtilTest, VectorsAndTheRotationOfAMatrix) {
    EXPECT_EQ(MathUtil::ZeroV3, Vector3(0, 0, 0));
    EXPECT_EQ(MathUtil::OneV3, Vector3(1, 1, 1));
    EXPECT_EQ(MathUtil::PosToV4({1, 2, 3}), Vector4(1, 2, 3, 1));
    EXPECT_EQ(MathUtil::ToV3({1, 2, 3, 4}), Vector3(1, 2, 3)) << "w is dropped, not divided by";
    const Quaternion rotations[] = {Quaternion::identity(), turn(180, Vector3::up()),
                                    Quaternion::euler(30, -70, 15)};
    // The half turn is the awkward case: its quaternion has w = 0 and its matrix a trace of -1,
    // where a conversion that divides by w alone breaks down.
    for (const Quaternion& r : rotations) {
        expectSameRotation(MathUtil::QuaternionFromMatrix(Matrix4x4::trs({5, 6, 7}, r, {1, 1, 1})), r);
        // Each axis has a different scale, so the matrix columns must be normalised one by one;
        // dividing by a single common factor would not restore the rotation.
        expectSameRotation(MathUtil::QuaternionFromMatrix(Matrix4x4::trs({}, r, {3, 0.5f, 2})),
                           r);  // scale drops out
    }
}

}  // namespace
}  // namespace arbook::cameras_test
