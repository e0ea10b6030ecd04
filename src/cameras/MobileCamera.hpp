#pragma once
// Touch input for the free-look rig: one finger turns the view (and flies
// forward once a double tap latched fly mode), two fingers pan and zoom, a
// three-finger tap asks for the next camera.
//
// Fly mode lives in the asset, so every rig that uses the same asset shares it.
#include "cameras/CommonCamera.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/scene/data_asset.hpp"

namespace arbook {

class MobileCamera : public engine::DataAsset {
public:
    CommonCamera Camera;
    float PanSpeed = 1.0f;   // world units per pixel of two-finger pan
    float ZoomSpeed = 1.0f;  // world units per pixel of change in finger distance

    // True when exactly three fingers touched down this frame.
    bool CycleCamera() const;
    CameraDelta CalculateNextTransform(const engine::Vector3& right, const engine::Vector3& up,
                                       const engine::Vector3& forward);

    bool moving() const { return Moving; }

private:
    ARBOOK_REFLECTION_ACCESS(MobileCamera);
    bool Moving = false;
};

}  // namespace arbook
