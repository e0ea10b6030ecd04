#pragma once
// The free-look rig. Every frame it asks the input variant that fits the
// device for a turn and a move, applies them to its own object, and steps the
// active camera through the main camera and the portal cameras on request.
//
// Handhelds use the touch variant, desktops the mouse-and-keyboard one; any
// other kind of device never moves, turns or cycles.
#include <vector>

#include "cameras/CommonCamera.hpp"
#include "cameras/DesktopCamera.hpp"
#include "cameras/MobileCamera.hpp"
#include "platform/core/component.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/render/camera.hpp"

namespace arbook {

class CamController : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> MainCamera;
    std::vector<engine::Ref<engine::Camera>> PortalCameras;
    engine::Ref<arbook::DesktopCamera> DesktopCamera;
    engine::Ref<arbook::MobileCamera> MobileCamera;

    // The rig's world position at the start of this frame, before its move.
    engine::Vector3 PreviousPosition() const { return previousPosition_; }

    int cameraIndex() const { return CameraIndex; }
    const std::vector<engine::Ref<engine::Camera>>& allCameras() const { return AllCameras; }

    void start() override;
    void update() override;

private:
    ARBOOK_REFLECTION_ACCESS(CamController);
    CameraDelta CalculateNextTransform();
    bool CycleCamera();

    engine::Vector3 previousPosition_;
    int CameraIndex = 0;
    std::vector<engine::Ref<engine::Camera>> AllCameras;
};

}  // namespace arbook
