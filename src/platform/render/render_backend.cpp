#include "platform/render/render_backend.hpp"

#include "platform/render/post_render.hpp"

namespace arbook::engine {

FrameRendering::FrameRendering(World& world) : world_(world) {
    // The post-render callbacks fill the draw list this backend draws from,
    // so their hook must come first in the rendering step.
    world.service<PostRender>();
    world.addHook(FrameStep::Render, [this] {
        backend_->renderFrame(world_);
        ++frames_;
    });
}

FrameRendering& FrameRendering::current() { return World::current().service<FrameRendering>(); }

}  // namespace arbook::engine
