/*
 * Gathers the draws of a frame and empties them from a hook in the input step, while instanced
 * entries are recycled by count rather than destroyed.
 */
#include "platform/render/draw_list.hpp"

#include <algorithm>

namespace arbook::engine {

DrawList::DrawList(World& world) : world_(world) {
    world.addHook(FrameStep::Input, [this] { beginFrame(); });
}

DrawList& DrawList::current() { return World::current().service<DrawList>(); }

InstancedDraw& DrawList::nextInstanced() {
    // Growing the vector can move its entries, so a returned reference holds only until the next
    // call. With 3 entries and a count of 2, the third is reused.
    if (instancedCount_ == instanced_.size()) instanced_.emplace_back();
    InstancedDraw& draw = instanced_[instancedCount_++];
    draw.subMesh = 0;
    draw.matrices.clear();
    return draw;
}

void DrawList::addInstanced(InstancedDraw draw) {
    InstancedDraw& slot = nextInstanced();
    slot = std::move(draw);
}

void DrawList::beginFrame() {
    lineLists_.clear();
    // Entries stay for their storage; their references let go of what they drew.
    for (std::size_t i = 0; i < instancedCount_; ++i) {
        instanced_[i].mesh = {};
        instanced_[i].material = {};
    }
    instancedCount_ = 0;
    const double now = world_.clock().unscaledTime;
    std::erase_if(debugLines_, [now](const DebugLine& line) { return line.expiresAt <= now; });
}

}  // namespace arbook::engine
