#pragma once
// The butterfly: each press (while idle) plays the metamorphosis forward or
// back; the worm turns opaque or transparent on the animation's cue, and the
// play button spins while the animation runs.
#include <string>

#include "platform/anim/fwd.hpp"
#include "platform/core/component.hpp"
#include "platform/render/fwd.hpp"
#include "platform/ui/image.hpp"

namespace arbook {

class Animate_betterFly : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> BetterFly_Animator;
    engine::Ref<engine::Image> button;
    bool reverse = false;
    bool Started = false;
    engine::Ref<engine::Material> Transparent;
    engine::Ref<engine::Material> Opaque;
    engine::Ref<engine::GameObject> Worm;

    void Animate();
    void Alert(std::string message);
    void update() override;
};

}  // namespace arbook
