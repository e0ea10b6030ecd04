#pragma once
// Screen-space labels pinned over points of a 3D model: every frame each
// label moves to where its point shows on the camera's screen, so the labels
// follow the model and the camera. Label i belongs to point i; points without
// a label of their own are left unlabelled.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/render/fwd.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook {

class CalloutText : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> cam;
    std::vector<engine::Ref<engine::RectTransform>> cible;
    std::vector<engine::Ref<engine::GameObject>> feature;

    void update() override;
};

}  // namespace arbook
