#include "platform/render/draw_list.hpp"

#include <algorithm>

namespace arbook::engine {

DrawList::DrawList(World& world) : world_(world) {
    world.addHook(FrameStep::Input, [this] { beginFrame(); });
}

DrawList& DrawList::current() { return World::current().service<DrawList>(); }

void DrawList::beginFrame() {
    lineLists_.clear();
    instanced_.clear();
    const double now = world_.clock().unscaledTime;
    std::erase_if(debugLines_, [now](const DebugLine& line) { return line.expiresAt <= now; });
}

}  // namespace arbook::engine
