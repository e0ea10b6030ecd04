#pragma once
// The heart: the first press starts the beat, later presses (while idle)
// switch it between forward and reverse; the button shows whether it plays
// and spins meanwhile.
#include <string>

#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"
#include "platform/render/fwd.hpp"
#include "platform/ui/image.hpp"

namespace arbook {

class Animate_Cardio : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> Cardio_Animator;
    engine::Ref<engine::Image> button;
    engine::Ref<engine::Sprite> normal;
    engine::Ref<engine::Sprite> playing;
    bool reverse = false;
    bool FirsTime = true;
    bool Started = false;

    void Animate();
    void Alert(std::string message);
    void update() override;
};

}  // namespace arbook
