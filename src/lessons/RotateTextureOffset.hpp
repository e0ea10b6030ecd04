#pragma once
// A texture that slides along its u axis at a steady speed ("_BaseMap" of the
// renderer's own material copy); the texture is expected to repeat. Nothing
// rotates, whatever the name says.
#include "platform/core/component.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/render/renderer.hpp"

namespace arbook {

class RotateTextureOffset : public engine::Behaviour {
public:
    float scrollSpeed = 0.1f;  // offset units per second

    void start() override;
    void update() override;

private:
    ARBOOK_REFLECTION_ACCESS(RotateTextureOffset);
    engine::Ref<engine::Renderer> rend;  // on this object, found before the first frame
};

}  // namespace arbook
