#pragma once
// One handle icon of a transition slider, edited as an entry of its list.
#include "platform/core/object.hpp"
#include "platform/render/sprite.hpp"

namespace arbook {

struct ChangeIcon {
    float time = 0.0f;  // kept for the authors; the slider does not read it
    engine::Ref<engine::Sprite> knob;
};

}  // namespace arbook
