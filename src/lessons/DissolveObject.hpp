#pragma once
// A dissolve whose cut-off height swings through the object: half its height
// below to half above its origin and back, every 8 seconds, following the
// object when it moves. Works on the renderer's own material copy.
#include "platform/core/component.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/render/fwd.hpp"

namespace arbook {

class DissolveObject : public engine::Behaviour {
public:
    void awake() override;
    void update() override;

private:
    ARBOOK_REFLECTION_ACCESS(DissolveObject);
    // "_CutoffHeight" to height, then "_NoiseStrength" to noiseStrength.
    void SetHeight(float height);

    float noiseStrength = 0.25f;
    float objectHeight = 1.0f;               // world units
    engine::Ref<engine::Material> material;  // the renderer's own copy, fetched when created
};

}  // namespace arbook
