/*
 * Picks a texture from the running time on every update and puts it on the renderer's material; no
 * position is stored, so the picture depends on the time alone.
 */
#include "lessons/animatedTexture.hpp"

#include <cstdint>

#include "platform/core/reflection.hpp"
#include "platform/core/required.hpp"
#include "platform/core/time.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"

namespace arbook {

using namespace engine;

// frameCount must not be zero, since it divides; update returns early on an empty list. At 3.7 s
// with 10 and 8 frames: 3 * 10 = 30, and 30 % 8 gives frame 6.
int animatedTexture::frameIndex(float runningTime, int framesPerSecond, int frameCount) {
    const auto wholeSeconds = static_cast<std::int64_t>(runningTime);  // towards zero
    // In 64 bits so a long run cannot overflow; kept in range for a negative rate.
    const std::int64_t step = (static_cast<std::int64_t>(framesPerSecond) * wholeSeconds) % frameCount;
    // The remainder takes the sign of the product: -10 % 8 is -2, which becomes frame 6.
    return static_cast<int>(step < 0 ? step + frameCount : step);
}

void animatedTexture::update() {
    if (frames.empty()) return;
    const int index = frameIndex(Time::time(), framesPerSecond, static_cast<int>(frames.size()));
    requireComponent<Renderer>(gameObject())
        .material()
        .setMainTexture(frames[static_cast<std::size_t>(index)]);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::animatedTexture) {
    using arbook::animatedTexture;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("frames", &animatedTexture::frames)
        .field("framesPerSecond", &animatedTexture::framesPerSecond);
}
