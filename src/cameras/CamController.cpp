/*
 * Drives the rig once per frame. start() builds the camera list; update() then handles a camera
 * switch first and the rig's pose second. Both steps choose their input asset through
 * deviceKind(), and the asset only hands back a request: the enabled flags and the transform are
 * changed here.
 */
#include "cameras/CamController.hpp"

#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/device/application.hpp"

namespace arbook {

using namespace engine;

namespace {

DeviceKind deviceKind() {
    // Without a current application the kind is Unknown, which lands in the default branches
    // below: no move and no switch.
    const Application* application = Application::current();
    return application ? application->deviceKind() : DeviceKind::Unknown;
}

}  // namespace

void CamController::start() {
    // Clearing first keeps entries already in the list from staying beside the new ones. The main
    // camera takes index 0 and the portal cameras follow in their own order.
    AllCameras.clear();
    AllCameras.push_back(MainCamera);
    AllCameras.insert(AllCameras.end(), PortalCameras.begin(), PortalCameras.end());
}

void CamController::update() {
    if (CycleCamera() && !AllCameras.empty()) {
        // Only the enabled flags change; the cameras' objects stay active.
        // The index is checked where it is used: the list comes from the scene.
        const int count = static_cast<int>(AllCameras.size());
        if (CameraIndex < 0 || CameraIndex >= count) CameraIndex = 0;
        AllCameras[static_cast<std::size_t>(CameraIndex)]->setEnabled(false);
        // The remainder wraps the index: with three cameras, index 2 gives (2 + 1) % 3 = 0, the
        // main camera again. A single camera is disabled and at once enabled again.
        CameraIndex = (CameraIndex + 1) % count;
        AllCameras[static_cast<std::size_t>(CameraIndex)]->setEnabled(true);
    }
    Transform& rig = transform();
    // Must be read before setPosition() below, or PreviousPosition() would report the moved
    // position.
    previousPosition_ = rig.position();
    // The axes are read before this frame's turn is applied, so the move still follows the old
    // facing.
    CameraDelta delta = CalculateNextTransform();
    rig.setPosition(rig.position() + delta.translation);
    // The turn applies on the outside, in the parent's frame.
    rig.setLocalRotation(delta.rotation * rig.localRotation());
}

CameraDelta CamController::CalculateNextTransform() {
    const Transform& rig = transform();
    switch (deviceKind()) {
        case DeviceKind::Handheld:
            return MobileCamera->CalculateNextTransform(rig.right(), rig.up(), rig.forward());
        case DeviceKind::Desktop:
            return DesktopCamera->CalculateNextTransform(rig.right(), rig.up(), rig.forward());
        default:
            return {};
    }
}

bool CamController::CycleCamera() {
    switch (deviceKind()) {
        case DeviceKind::Handheld:
            return MobileCamera->CycleCamera();
        case DeviceKind::Desktop:
            return DesktopCamera->CycleCamera();
        default:
            return false;
    }
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::CamController) {
    using arbook::CamController;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("MainCamera", &CamController::MainCamera)
        .field("PortalCameras", &CamController::PortalCameras)
        .field("DesktopCamera", &CamController::DesktopCamera)
        .field("MobileCamera", &CamController::MobileCamera)
        .property("PreviousPosition", &CamController::PreviousPosition)
        .field("CameraIndex", &CamController::CameraIndex, arbook::engine::MemberFlag::Private)
        .field("AllCameras", &CamController::AllCameras, arbook::engine::MemberFlag::Private);
}
