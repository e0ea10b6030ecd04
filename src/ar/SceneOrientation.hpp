#pragma once
// Prepares a scene that shows the camera image: forces the orientation the
// scene was made for, removes "ChildTargets", and once the tracker has
// started switches the camera to continuous auto-focus.
#include "platform/core/component.hpp"
#include "platform/device/screen.hpp"

namespace arbook {

class SceneOrientation : public engine::Behaviour {
public:
    engine::ScreenOrientation orientation = engine::ScreenOrientation::Portrait;

    void awake() override;
};

}  // namespace arbook
