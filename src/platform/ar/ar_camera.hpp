#pragma once
// The AR camera: the scene object that shows the camera image. Its start
// starts the world's AR session (ar_controller.hpp).
#include "platform/core/component.hpp"

namespace arbook::engine {

class ARCamera : public Behaviour {
public:
    void start() override;
};

}  // namespace arbook::engine
