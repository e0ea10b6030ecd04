#pragma once
// A button that flips several legends at once. Each legend flips by itself,
// so legends that were out of step stay out of step.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"

namespace arbook {

class legend_text_multiple : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Legend;

    void ShowLegend();
};

}  // namespace arbook
