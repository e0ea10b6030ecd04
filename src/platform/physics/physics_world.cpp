/*
 * Finds the trigger overlaps of each fixed step and turns the changes since the last one into
 * enter, stay and exit reports. step tests the active colliders pairwise, then compares the result
 * with pairs_, the remembered overlaps, which remove also shortens as soon as a collider drops
 * out. Handlers run in the middle of these passes and may disable or destroy colliders, so
 * colliders are kept as handles and looked up again, and the reporting loops walk copies.
 */
#include "platform/physics/physics_world.hpp"

#include <algorithm>

#include "platform/core/call_boundary.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/narrow_phase.hpp"
#include "platform/physics/trigger_handler.hpp"

namespace arbook::engine {

namespace {

// Null once the object is gone or when it is not a Collider. The pointer holds only until the next
// handler runs.
Collider* alive(const ObjectHandle& handle) {
    return handle && handle->object ? dynamic_cast<Collider*>(handle->object) : nullptr;
}

// Boxes meet when their intervals meet on all three axes; <= keeps boxes that merely touch, which
// the exact test counts as overlapping.
bool boundsMeet(const Bounds& a, const Bounds& b) {
    const Vector3 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
    return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y && amin.z <= bmax.z &&
           bmin.z <= amax.z;
}

enum class Report { Enter, Stay, Exit };

// Tells the handlers on `self`'s object about `other`, as long as both exist.
void deliver(const ObjectHandle& self, const ObjectHandle& other, Report report) {
    Collider* own = alive(self);
    if (!own || !alive(other) || own->gameObject().isMarkedForDestruction()) return;
    // Collected before any handler runs, since a handler may change the component list while it
    // would be iterated.
    std::vector<ObjectHandle> listeners;
    for (const auto& component : own->gameObject().components())
        if (dynamic_cast<TriggerHandler*>(component.get())) listeners.push_back(component->handle());
    const char* operation = report == Report::Enter  ? "OnTriggerEnter"
                            : report == Report::Stay ? "OnTriggerStay"
                                                     : "OnTriggerExit";
    for (const ObjectHandle& handle : listeners) {
        auto* behaviour = handle->object ? dynamic_cast<Behaviour*>(handle->object) : nullptr;
        Collider* otherCollider = alive(other);
        // Checked anew for each listener, because the one before may have destroyed the other
        // collider or disabled this behaviour.
        if (!behaviour || !otherCollider || !behaviour->isActiveAndEnabled() ||
            behaviour->gameObject().isMarkedForDestruction())
            continue;
        auto* handler = dynamic_cast<TriggerHandler*>(behaviour);
        guardedCall(behaviour, operation, [&] {
            switch (report) {
                case Report::Enter:
                    handler->OnTriggerEnter(*otherCollider);
                    break;
                case Report::Stay:
                    handler->OnTriggerStay(*otherCollider);
                    break;
                case Report::Exit:
                    handler->OnTriggerExit(*otherCollider);
                    break;
            }
        });
    }
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) {
    // The hook captures this, so the service must stay alive and in place for as long as the world
    // runs it.
    world.addHook(FrameStep::FixedStep, [this] { step(); });
}

void PhysicsWorld::add(Collider& collider) { colliders_.push_back(collider.handle()); }

void PhysicsWorld::remove(Collider& collider) {
    const ObjectHandle& self = collider.handle();
    std::vector<Pair> ended;
    // The pairs leave pairs_ before their exits are delivered, so a nested removal cannot report
    // them twice and a step in progress sees them as ended.
    std::erase_if(pairs_, [&](const Pair& pair) {
        if (pair.first != self && pair.second != self) return false;
        ended.push_back(pair);
        return true;
    });
    for (const Pair& pair : ended) {
        deliver(pair.first, pair.second, Report::Exit);
        deliver(pair.second, pair.first, Report::Exit);
    }
}

std::vector<Collider*> PhysicsWorld::activeColliders() {
    // Erasing keeps the joining order, and leaves only live handles, so the loop below needs no
    // null check.
    std::erase_if(colliders_, [](const ObjectHandle& h) { return !alive(h); });
    std::vector<Collider*> out;
    for (const ObjectHandle& handle : colliders_)
        if (Collider* c = alive(handle); c->isActive()) out.push_back(c);
    return out;
}

bool PhysicsWorld::stillOverlapping(std::uint64_t id) const {
    // Ids are not reused, so a pair that ended and began again does not pass for its old copy.
    return std::any_of(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.id == id; });
}

void PhysicsWorld::step() {
    const std::vector<Collider*> active = activeColliders();
    // shapes and bounds share their index with active. The raw pointers hold here because no
    // handler runs until the pair tests are done.
    std::vector<WorldShape> shapes;
    std::vector<Bounds> bounds;
    shapes.reserve(active.size());
    bounds.reserve(active.size());
    for (Collider* c : active) {
        shapes.push_back(worldShape(*c));
        bounds.push_back(c->bounds());
    }
    std::vector<std::pair<ObjectHandle, ObjectHandle>> now;
    for (std::size_t i = 0; i < active.size(); ++i)
        for (std::size_t j = i + 1; j < active.size(); ++j) {
            if (!active[i]->isTrigger() && !active[j]->isTrigger()) continue;
            if (&active[i]->gameObject() == &active[j]->gameObject()) continue;
            if (!boundsMeet(bounds[i], bounds[j]) || !overlaps(shapes[i], shapes[j])) continue;
            // Since j starts after i, first is always the collider that joined earlier. Each
            // overlap thus has one orientation, and comparing first with first and second with
            // second is enough to recognise it.
            now.emplace_back(active[i]->handle(), active[j]->handle());
        }
    auto overlapsNow = [&](const Pair& pair) {
        return std::any_of(now.begin(), now.end(),
                           [&](const auto& n) { return n.first == pair.first && n.second == pair.second; });
    };

    // 1. exits
    std::erase_if(pairs_, [](const Pair& p) { return !alive(p.first) || !alive(p.second); });
    const std::vector<Pair> before = pairs_;
    for (const Pair& pair : before) {
        // An exit handler earlier in this loop may already have ended the pair through remove,
        // which then reported its exits.
        if (!stillOverlapping(pair.id) || overlapsNow(pair)) continue;
        std::erase_if(pairs_, [&](const Pair& p) { return p.id == pair.id; });
        deliver(pair.first, pair.second, Report::Exit);
        deliver(pair.second, pair.first, Report::Exit);
    }
    // 2. enters
    for (const auto& overlap : now) {
        // Named, not bound: lambdas may not capture structured bindings in clang 14.
        const auto& first = overlap.first;
        const auto& second = overlap.second;
        const bool known = std::any_of(pairs_.begin(), pairs_.end(),
                                       [&](const Pair& p) { return p.first == first && p.second == second; });
        // A collider switched off by an earlier report of this step stays out.
        const Collider* a = alive(first);
        const Collider* b = alive(second);
        // An overlap already in pairs_ has had its enter; it goes on to the stay pass alone.
        if (known || !a || !b || !a->isActive() || !b->isActive()) continue;
        const Pair pair{first, second, nextPair_++};
        // Stored before the reports, so that a handler disabling a collider lets remove find the
        // pair and send its exits. The id check then withholds the second side's enter.
        pairs_.push_back(pair);
        deliver(first, second, Report::Enter);
        if (stillOverlapping(pair.id)) deliver(second, first, Report::Enter);
    }
    // 3. stays
    const std::vector<Pair> current = pairs_;
    // The copy includes pairs added by the enter pass, so a new pair gets enter and stay on the
    // same step.
    for (const Pair& pair : current) {
        if (!stillOverlapping(pair.id)) continue;
        deliver(pair.first, pair.second, Report::Stay);
        if (stillOverlapping(pair.id)) deliver(pair.second, pair.first, Report::Stay);
    }
}

}  // namespace arbook::engine
