#pragma once
// A flip-book on the object's main texture. The running time is cut to whole
// seconds before it is multiplied by framesPerSecond, so the picture changes
// once a second, jumping framesPerSecond frames at a time (with 8 frames and
// the default 10: 0, 2, 4, 6, 0, ...). Without frames it shows nothing new.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/render/fwd.hpp"

namespace arbook {

class animatedTexture : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Texture>> frames;
    int framesPerSecond = 10;

    void update() override;

    // The frame shown at a running time.
    static int frameIndex(float runningTime, int framesPerSecond, int frameCount);
};

}  // namespace arbook
