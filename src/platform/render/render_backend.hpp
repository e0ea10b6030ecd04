#pragma once
// The rendering step's backend. In step 9 of every frame, once the
// post-render callbacks of every camera have filled the draw list, the
// world's FrameRendering hands the frame to its backend, which draws it from
// the engine's services: the cameras by depth, the visible renderers, the
// particle systems, the draw list and the UI canvases.
//
// The host picks the backend at start-up. The headless one, the default,
// draws nothing: tests read the draw list, the cameras and the canvases
// directly, and every run stays deterministic. A GPU backend (platform/gl)
// draws the same frame into pixels.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/world.hpp"
#include "platform/render/png_image.hpp"

namespace arbook::engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // "headless", "gl offscreen", ...
    virtual std::string_view name() const = 0;
    // Draws one frame of `world`.
    virtual void renderFrame(World& world) = 0;
    // What the last frame showed, rows top to bottom; nullopt from a backend
    // that makes no pictures, or before the first frame.
    virtual std::optional<DecodedImage> capture() { return std::nullopt; }
};

class HeadlessRenderBackend final : public RenderBackend {
public:
    std::string_view name() const override { return "headless"; }
    void renderFrame(World&) override {}
};

class FrameRendering final : public WorldService {
public:
    explicit FrameRendering(World& world);
    // The current world's.
    static FrameRendering& current();

    // Not owned: the host keeps the backend alive as long as the world, or
    // sets it back to null (headless) first.
    void setBackend(RenderBackend* backend) { backend_ = backend ? backend : &headless_; }
    RenderBackend& backend() const { return *backend_; }
    bool headless() const { return backend_ == &headless_; }
    // Frames handed to the backend so far.
    std::int64_t framesRendered() const { return frames_; }

private:
    World& world_;
    HeadlessRenderBackend headless_;
    RenderBackend* backend_ = &headless_;
    std::int64_t frames_ = 0;
};

}  // namespace arbook::engine
