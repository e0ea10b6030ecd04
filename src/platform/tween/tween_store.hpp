#pragma once
// The tween engine's storage, private to src/platform/tween.
//
// The step walks one dense array of small entries (what it reads and writes
// every frame) in start order; everything it needs only now and then (ids,
// owner, callbacks, list links) sits in a parallel cold array at the same
// index. Nothing checks each frame whether an object still exists: a tween's
// owner and faded graphic carry a destruction mark, and the world tells the
// store when a marked object goes. The owner's mark is the head of the list
// of its tweens, so cancel, pause and destruction touch only those tweens.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/math/vector3.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/ease.hpp"
#include "platform/tween/tween.hpp"

namespace arbook::engine {

class GameObject;
class Graphic;
class Transform;

namespace tween_store {

enum class Kind : std::uint8_t { Scale, MoveY, LocalX, LocalY, Rotate, RotatePoint, Alpha, Value };
enum class Loop : std::uint8_t { None, PingPong, Restart };

inline constexpr std::uint32_t noSlot = 0xffffffffu;

// What the step touches every frame; one cache line.
struct Hot {
    double elapsed = 0.0;
    double delay = 0.0;
    // The Transform the transform kinds write, the Graphic an alpha tween
    // fades (null: the tween only keeps time); unused by value tweens. Valid
    // while the tween lives: the owner's destruction ends the tween first.
    void* target = nullptr;
    float duration = 0.0f;
    // Legs still to run after the current one; -1 without end.
    std::int32_t legsLeft = 0;
    // Scalar kinds use x. Rotations keep the angle applied so far in from.x,
    // the total angle in to.x and the axis, normalised, in (from.y, from.z, to.y).
    Vector3 from;
    Vector3 to;
    Kind kind = Kind::Value;
    Ease ease = Ease::Linear;
    Loop loop = Loop::None;
    bool backward = false;
};
static_assert(sizeof(Hot) <= 64, "a tween's per-frame state fits one cache line");

inline Vector3 axisOf(const Hot& h) { return {h.from.y, h.from.z, h.to.y}; }
inline void setAxis(Hot& h, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    h.from.y = n.x;
    h.from.z = n.y;
    h.to.y = n.z;
}

// Whether a tween lives and its links in its owner's list of tweens: all that
// cancelling, pausing or destroying an object touches besides the object.
struct Slot {
    std::uint32_t prev = noSlot;
    std::uint32_t next = noSlot;
    bool dead = false;
    bool paused = false;
    // The tween holds app code (a callback, a setter) to let go when it ends.
    bool holdsCode = false;
};

struct Cold {
    // The object the tween belongs to (cancel, pause, error lines); valid
    // while the tween lives.
    GameObject* owner = nullptr;
    Vector3 point;  // rotateAroundPoint's pivot
    // A value tween's owner once more, so a failing setter that destroyed it
    // can tell.
    ObjectHandle ownerAnchor;
    std::function<void()> onComplete;
};

class Store final : public DestructionListener {
public:
    explicit Store(World& world);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A new live tween of `owner`, its start value read; `target` is the
    // transform or graphic it writes.
    std::uint32_t add(GameObject& owner, Kind kind, float duration, void* target);
    // The live tween with this id, or noSlot.
    std::uint32_t find(TweenId id) const;
    TweenId idAt(std::uint32_t slot) const { return ids_[slot]; }
    Hot& hot(std::uint32_t slot) { return hot_[slot]; }
    void setPaused(std::uint32_t slot, bool paused) { slots_[slot].paused = paused; }
    void setOnComplete(std::uint32_t slot, std::function<void()> callback);
    void setSetter(std::uint32_t slot, std::function<void(float)> setter);
    void setPivot(std::uint32_t slot, const Vector3& point) { cold_[slot].point = point; }

    // Ends the tween without its callback; its slot goes at the next compaction.
    void kill(std::uint32_t slot);
    // The same for every tween of the object.
    void killAllOf(GameObject& object);
    // Calls action(slot) for each live tween of the object; action may kill it.
    template <class Action>
    void forEachOf(const GameObject& object, Action&& action);
    bool hasTweens(const GameObject& object) const;
    void reset();
    std::size_t liveCount() const { return live_; }

    void advance(float dt);

    void objectDestroyed(Object& object) override;

private:
    void link(std::uint32_t slot);
    void unlink(std::uint32_t slot);
    void markDead(std::uint32_t slot);
    // Lets go of the tween's app code, unless that code is running now.
    void release(std::uint32_t slot);
    void compact();
    static void readStart(Hot& h);
    // Writes the value at `phase` of the run; false when a setter failed and
    // the tween has ended.
    bool write(std::uint32_t slot, float phase);
    // Writes and, when the run is over, finishes the tween.
    void settle(std::uint32_t slot, float phase, bool done);
    void finish(std::uint32_t slot);

    World& world_;
    std::vector<Slot> slots_;
    std::vector<Hot> hot_;
    std::vector<Cold> cold_;
    // By slot, apart from the rest so a value tween's step reads only these
    // 32 bytes beside its hot entry. A deque: the setter runs in place, and
    // tweens it starts must not move it.
    std::deque<std::function<void(float)>> setters_;
    // The slot whose setter is running; its code is let go after it returns.
    std::uint32_t runningSetter_ = noSlot;
    // Ascending, as tweens are added in id order and compaction keeps it.
    std::vector<TweenId> ids_;
    TweenId nextId_ = 1;
    std::size_t live_ = 0;
    std::size_t dead_ = 0;
    bool stepping_ = false;
};

std::uint32_t listHead(const GameObject& object);

template <class Action>
void Store::forEachOf(const GameObject& object, Action&& action) {
    for (std::uint32_t slot = listHead(object); slot != noSlot;) {
        const std::uint32_t next = slots_[slot].next;
        action(slot);
        slot = next;
    }
}

}  // namespace tween_store
}  // namespace arbook::engine
