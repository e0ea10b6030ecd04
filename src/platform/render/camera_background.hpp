#pragma once
// The picture behind an AR camera's view: the device camera's latest frame,
// drawn over the whole view before the 3D. A camera backend keeps one
// Texture2D here and applies it as frames arrive. Without a frame the AR view
// shows the pages in view as printed, lying at their image targets.
#include <memory>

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

}  // namespace arbook::engine
