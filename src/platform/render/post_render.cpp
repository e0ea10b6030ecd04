/*
 * Calls the registered callbacks for each camera during the Render step, with GL pointed at that
 * camera. Entries are found again by id before each call, since a callback can change the list.
 */
#include "platform/render/post_render.hpp"

#include <algorithm>

#include "platform/core/call_boundary.hpp"
#include "platform/core/component.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/immediate_drawing.hpp"

namespace arbook::engine {

PostRender::PostRender(World& world) {
    world.addHook(FrameStep::Render, [this] { run(); });
}

PostRender& PostRender::current() { return World::current().service<PostRender>(); }

PostRender* PostRender::find() {
    World* world = World::tryCurrent();
    return world ? world->findService<PostRender>() : nullptr;
}

std::uint64_t PostRender::add(Behaviour& owner, Callback callback) {
    entries_.push_back({nextId_, owner.handle(), std::move(callback)});
    return nextId_++;
}

void PostRender::remove(std::uint64_t id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void PostRender::run() {
    // Entries of destroyed owners are dropped here, before any callback runs, so no iteration is
    // disturbed.
    std::erase_if(entries_, [](const Entry& e) { return !e.owner || !e.owner->object; });
    if (entries_.empty()) return;
    for (Camera* camera : Camera::allCameras()) {
        GL::beginCamera(camera);
        // A callback may add or remove entries: walk a snapshot of the ids.
        std::vector<std::uint64_t> ids;
        ids.reserve(entries_.size());
        for (const Entry& e : entries_) ids.push_back(e.id);
        for (std::uint64_t id : ids) {
            auto it =
                std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
            // An earlier callback may have removed this entry or destroyed its owner since the
            // snapshot.
            if (it == entries_.end() || !it->owner->object) continue;
            auto* owner = static_cast<Behaviour*>(it->owner->object);
            if (!owner->isActiveAndEnabled()) continue;
            // Calls a copy, because a callback that removes its own entry would otherwise destroy
            // the function while it runs.
            Callback callback = it->callback;
            guardedCall(owner, "OnPostRender", [&] { callback(*camera); });
        }
    }
    GL::beginCamera(nullptr);
}

}  // namespace arbook::engine
