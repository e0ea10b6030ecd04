#include "cameras/Portal.hpp"

#include "cameras/MathUtil.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/projection.hpp"

namespace arbook {

using namespace engine;

void Portal::lateUpdate() {
    for (const Ref<Camera>& camera : PortalCameras) place(*camera);
}

void Portal::place(Camera& camera) const {
    // The main camera's pose in the source's space, turned half a turn so that
    // looking into the source becomes looking out of the destination.
    Matrix4x4 flip =
        Matrix4x4::trs(MathUtil::ZeroV3, Quaternion::angleAxis(180.0f, Vector3::up()), MathUtil::OneV3);
    Matrix4x4 m = flip * Source->worldToLocalMatrix();
    const Transform& viewer = MainCamera->transform();
    Vector3 p = MathUtil::ToV3(m * MathUtil::PosToV4(viewer.position()));
    Quaternion q = MathUtil::QuaternionFromMatrix(m) * viewer.rotation();

    Transform& placed = camera.transform();
    placed.setPosition(Destination->transformPoint(p));
    placed.setRotation(Destination->rotation() * q);

    // The destination plane, positive on the side it faces; the portal camera
    // stands behind it, on the negative side, as the oblique projection needs.
    Vector3 n = Destination->forward().normalized();
    Vector4 plane(n, -Vector3::dot(Destination->position(), n));
    Vector4 cameraPlane = transformPlane(camera.worldToCameraMatrix(), plane);
    camera.setProjectionMatrix(MainCamera->calculateObliqueMatrix(cameraPlane));
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::Portal) {
    using arbook::Portal;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("MainCamera", &Portal::MainCamera)
        .field("PortalCameras", &Portal::PortalCameras)
        .field("Source", &Portal::Source)
        .field("Destination", &Portal::Destination);
}
