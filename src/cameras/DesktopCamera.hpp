#pragma once
// Mouse-and-keyboard input for the free-look rig: the right button held turns
// the view with the mouse, W A S D E Q move it, C asks for the next camera.
#include "cameras/CommonCamera.hpp"
#include "platform/scene/data_asset.hpp"

namespace arbook {

class DesktopCamera : public engine::DataAsset {
public:
    CommonCamera Camera;

    // True on the frame the C key goes down.
    bool CycleCamera() const;
    // `up` plays no part: vertical moves go along the world's up.
    CameraDelta CalculateNextTransform(const engine::Vector3& right, const engine::Vector3& up,
                                       const engine::Vector3& forward) const;
};

}  // namespace arbook
