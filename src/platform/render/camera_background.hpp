#pragma once
// The picture behind an AR camera's view: the device camera's latest frame,
// drawn over the whole view before the 3D. A camera backend keeps one
// Texture2D here and applies it as frames arrive. Without a frame the AR view
// shows the pages in view as printed, lying at their image targets.
#include <memory>

#include "platform/core/math/rect.hpp"
#include "platform/core/world.hpp"
#include "platform/render/texture.hpp"

namespace arbook::engine {

class CameraBackground final : public WorldService {
public:
    static CameraBackground& current() { return World::current().service<CameraBackground>(); }

    void setFrame(std::shared_ptr<Texture2D> frame) { frame_ = std::move(frame); }
    const Texture2D* frame() const { return frame_.get(); }

private:
    std::shared_ptr<Texture2D> frame_;
};

// The part of a frame (texture coordinates from the bottom left) that fills a
// view of `viewAspect` (width over height) without stretching it: the frame's
// middle, cut at the sides or at the top and bottom, as a phone shows its
// camera. The AR camera's field of view is taken for this part.
inline Rect cameraBackgroundCrop(int frameWidth, int frameHeight, float viewAspect) {
    if (frameWidth <= 0 || frameHeight <= 0 || !(viewAspect > 0.0f)) return {0.0f, 0.0f, 1.0f, 1.0f};
    const float frameAspect = static_cast<float>(frameWidth) / static_cast<float>(frameHeight);
    if (viewAspect < frameAspect) {
        const float share = viewAspect / frameAspect;
        return {(1.0f - share) * 0.5f, 0.0f, share, 1.0f};
    }
    const float share = frameAspect / viewAspect;
    return {0.0f, (1.0f - share) * 0.5f, 1.0f, share};
}

}  // namespace arbook::engine
