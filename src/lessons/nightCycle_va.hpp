#pragma once
// Day and night on the earth's shader: the earth's turn about its local z
// axis, as 0 up towards 1 over one turn, goes to "Vector1_4385052A" of this
// object's own material copy, and to the log, every frame.
#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/render/renderer.hpp"

namespace arbook {

class nightCycle_va : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> earth;

    void start() override;
    void update() override;

private:
    ARBOOK_REFLECTION_ACCESS(nightCycle_va);
    engine::Ref<engine::Renderer> rend;  // on this object, found before the first frame
};

}  // namespace arbook
