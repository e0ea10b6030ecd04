#pragma once
// The physics of a world: the colliders that take part, the trigger reports
// of each fixed step and the ray casts (physics.hpp).
//
// Trigger overlaps: two active colliders on different objects, at least one
// of them a trigger, whose shapes share a point (touching counts). There are
// no bodies: every such pair reports, whatever moves it.
//
// Each fixed step, after the fixed updates (Time reads the step's own time
// and the fixed delta), the reports run in three passes:
//   1. exit for every pair that overlapped on the previous step and does not
//      any more, in the order those pairs began;
//   2. enter for every pair that begins, in the order of the colliders that
//      were made first;
//   3. stay for every pair that overlaps now, the new ones included, in the
//      order the pairs began.
// So on one step a collider that leaves is told about it before those that
// remain report their stay, and a pair's first stay follows its enter.
// Within a pair, the object of the collider made first hears first.
//
// When a collider of an overlapping pair is disabled, its object deactivated
// or destroyed, its exits run at once, from its disable moment, while both
// colliders still exist; they are not repeated at the next step.
//
// A report goes to every enabled behaviour on the collider's object that is a
// TriggerHandler, in component order, each behind the call boundary
// ("OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"). An object marked for
// destruction hears no more reports; the other side still does. A handler
// that disables or destroys a collider ends that pair's remaining reports.
#include <cstdint>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

class Collider;

class PhysicsWorld final : public WorldService {
public:
    explicit PhysicsWorld(World& world);

    // Colliders join when they awake, in that order.
    void add(Collider& collider);
    // Ends every overlap of a collider that stops taking part.
    void remove(Collider& collider);

    // Runs the trigger reports of one fixed step.
    void step();

    // The colliders that take part now, in the order they joined.
    std::vector<Collider*> activeColliders();
    std::size_t overlapCount() const { return pairs_.size(); }

private:
    struct Pair {
        ObjectHandle first, second;
        std::uint64_t id = 0;
    };

    bool stillOverlapping(std::uint64_t id) const;

    std::vector<ObjectHandle> colliders_;
    std::vector<Pair> pairs_;
    std::uint64_t nextPair_ = 1;
};

}  // namespace arbook::engine
