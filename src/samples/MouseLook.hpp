#pragma once
// Turns a view object with mouse movement, in one of three axis modes, on
// every physics step.
#include "platform/core/component.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "samples/RotationAxes.hpp"

namespace arbook {

class MouseLook : public engine::Behaviour {
public:
    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15.0f;
    float sensitivityY = 15.0f;
    float minimumX = -60.0f;
    float maximumX = 60.0f;
    float minimumY = -60.0f;
    float maximumY = 60.0f;
    // The object turned; never this component's own.
    engine::Ref<engine::Transform> camera;

    void fixedUpdate() override;

private:
    ARBOOK_REFLECTION_ACCESS(MouseLook);
    float rotationY = 0.0f;
    float rotationX = 0.0f;
};

}  // namespace arbook
