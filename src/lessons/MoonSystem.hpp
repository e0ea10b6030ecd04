#pragma once
// The moon's light on the turning earth: the earth's turn about its local z
// axis, as 0 up towards 1 over one turn, goes to the log every frame and
// decides "Vector3_BB28AB1D" of this object's own material copy: (a, 0, -1, 0)
// over the last stretch of a turn (a above 0.99), (-1, 0, a, 0) otherwise.
#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/math/vector4.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/render/renderer.hpp"

namespace arbook {

class MoonSystem : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> earth;

    void start() override;
    void update() override;

    // The shader vector for a turn fraction a. The lower bound is compared in
    // double precision, so a float that rounds to 0.99 already counts as above.
    static engine::Vector4 phaseVector(float a);

private:
    ARBOOK_REFLECTION_ACCESS(MoonSystem);
    engine::Ref<engine::Renderer> rend;  // on this object, found before the first frame
};

}  // namespace arbook
