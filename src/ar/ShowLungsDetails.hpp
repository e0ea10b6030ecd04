#pragma once
// While the lungs page's printed button is held, the lungs fade to half
// transparency; on release they fade back. A fade takes d / (d + 0.01)
// seconds at a steady frame time d.
#include "platform/core/component.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/render/renderer.hpp"

namespace arbook {

class ShowLungsDetails : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> lungs;
    engine::Ref<engine::MeshRenderer> meshRenderer;  // of lungs, taken when made
    float Interpolation_time = 0.0f;                 // progress of the current fade; >= 1 when done
    float alpha = 1.0f;                              // the opacity last written
    bool isDown = false;

    void awake() override;
    void update() override;

private:
    ARBOOK_REFLECTION_ACCESS(ShowLungsDetails);
    void HandleVirtualButtonPressed();
    void HandleVirtualButtonReleased();
};

}  // namespace arbook
