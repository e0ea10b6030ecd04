#pragma once
// A doorway between two places: the source surface shows what lies beyond the
// destination. After every other frame update the portal cameras take the
// main camera's pose relative to the source, carried over to the destination
// and turned half a turn so they look out of it, and a projection whose near
// plane lies on the destination plane, so nothing between a portal camera and
// the destination surface is drawn.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/render/camera.hpp"

namespace arbook {

class Portal : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> MainCamera;
    std::vector<engine::Ref<engine::Camera>> PortalCameras;
    engine::Ref<engine::Transform> Source;
    engine::Ref<engine::Transform> Destination;  // its forward axis is the plane's normal

    void lateUpdate() override;

private:
    void place(engine::Camera& camera) const;
};

}  // namespace arbook
