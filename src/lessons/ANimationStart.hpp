#pragma once
// Cell division in five stages: each stage has its model, its animation and
// its button. Pressing a stage's button shows only that stage's model, hides
// the other buttons and plays the stage; when it ends every button is back.
// `State` on each stage model relays the stage animation's events.
#include <string>
#include <vector>

#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"

namespace arbook {

class ANimationStart : public engine::Behaviour {
public:
    static constexpr int stageCount = 5;

    std::vector<engine::Ref<engine::Animator>> devision_cellulaire;
    std::vector<engine::Ref<engine::GameObject>> devision;
    std::vector<engine::Ref<engine::GameObject>> Buttons;
    engine::Ref<engine::GameObject> TargetButton;
    bool Started = false;

    void StartAnimation(int WichOne);
    void Alert(std::string message);
};

class State : public engine::Behaviour {
public:
    engine::Ref<ANimationStart> script;

    void Alert(std::string message);
};

}  // namespace arbook
