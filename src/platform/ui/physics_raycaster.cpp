/*
 * Casts the pointer's ray from each enabled raycaster's camera and gathers the objects hit.
 * Raycasters add themselves to a per-world list when enabled and leave it when disabled;
 * physicsRaycastAll() walks that list, sorts the hits by distance and drops repeated objects. Both
 * it and the single raycast() go through nearestHit(), so they agree on what counts as a hit.
 */
#include "platform/ui/physics_raycaster.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/event_system.hpp"

namespace arbook::engine {
namespace {

// The enabled raycasters of one world, in enabling order.
struct ActiveRaycasters final : WorldService {
    // Kept as handles, so an entry whose object pointer has gone null can be recognised and
    // skipped.
    std::vector<ObjectHandle> raycasters;
};

// A null object means that nothing was hit; distance has meaning only beside an object.
struct Hit {
    GameObject* object = nullptr;
    float distance = 0.0f;
};

Hit nearestHit(const PhysicsRaycaster& raycaster, Vector2 screenPoint) {
    const Camera* camera = raycaster.gameObject().getComponent<Camera>();
    if (!camera || !camera->enabled()) return {};
    Vector3 origin;
    Vector3 direction;
    camera->screenPointToRay(screenPoint, origin, direction);
    RaycastHit hit;
    const auto triggers =
        raycaster.hitTriggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
    // The ray ends at the camera's far plane distance, so colliders further along it are not
    // found.
    if (!Physics::Raycast(origin, direction, hit, camera->farClipPlane(), triggers) || !hit.collider)
        return {};
    return {&hit.collider->gameObject(), hit.distance};
}

}  // namespace

GameObject* PhysicsRaycaster::raycast(Vector2 screenPoint) const {
    return nearestHit(*this, screenPoint).object;
}

void PhysicsRaycaster::onEnable() {
    World* world = World::tryCurrent();
    if (!world) return;
    world->service<ActiveRaycasters>().raycasters.push_back(handle());
    // A scene with 3D objects to tap and no canvas still needs the pointer read.
    world->service<EventSystem>();
}

void PhysicsRaycaster::onDisable() {
    World* world = World::tryCurrent();
    if (!world) return;
    // Entries whose object is already gone are removed along with this one.
    std::erase_if(world->service<ActiveRaycasters>().raycasters,
                  [this](const ObjectHandle& h) { return !h || !h->object || h->object == this; });
}

std::vector<GameObject*> physicsRaycastAll(const World& world, Vector2 screenPoint) {
    const auto* active = world.findService<ActiveRaycasters>();
    if (!active) return {};
    std::vector<Hit> hits;
    for (const ObjectHandle& handle : active->raycasters) {
        const auto* raycaster =
            handle && handle->object ? dynamic_cast<const PhysicsRaycaster*>(handle->object) : nullptr;
        if (!raycaster || !raycaster->isActiveAndEnabled()) continue;
        if (Hit hit = nearestHit(*raycaster, screenPoint); hit.object) hits.push_back(hit);
    }
    // Stable, so hits at equal distance stay in the order their raycasters were enabled.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    std::vector<GameObject*> objects;
    // The hits are sorted, so the first entry for an object is its nearest: if two cameras hit it
    // at 3 and 5, it keeps the place earned by 3.
    for (const Hit& hit : hits)
        if (std::find(objects.begin(), objects.end(), hit.object) == objects.end())
            objects.push_back(hit.object);
    return objects;
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::PhysicsRaycaster) {
    t.component().base<arbook::engine::Behaviour>().field("hitTriggers",
                                                          &arbook::engine::PhysicsRaycaster::hitTriggers);
}
