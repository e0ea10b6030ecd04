#pragma once
// A button that shows a hidden legend and hides a shown one.
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"

namespace arbook {

class legend_text : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Legend;

    void ShowLegend();
};

}  // namespace arbook
