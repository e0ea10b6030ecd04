#pragma once
// The tween engine's storage, private to src/platform/tween.
//
// Tweens sit in one column per kind, each in start order: a dense array of
// small entries (what the step reads and writes every frame) with, at the same
// index, the rest of the pose of kinds that write more than one float, the
// links of the owner's list, the cold part (owner, delay, callbacks) and the
// id. A step that can run each column on its own walks one tight loop per
// kind; a step in which order across kinds can show merges the columns by id
// (see tween_step.cpp), walking a list of every entry in start order that is
// kept from frame to frame: appended to on start, compacted with the columns.
// Nothing checks each frame whether an object still
// exists: a tween's owner and faded graphic carry a destruction mark, and the
// world tells the store when a marked object goes. The owner's mark is the
// head of the list of its tweens, so cancel, pause and destruction touch only
// those tweens.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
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

// Value calls a setter; Field writes a plain float.
enum class Kind : std::uint8_t { Scale, MoveY, LocalX, LocalY, Rotate, RotatePoint, Alpha, Value, Field };
inline constexpr std::size_t kindCount = 9;
enum class Loop : std::uint8_t { None, PingPong, Restart };

// A tween's place: its kind in the top four bits, its index in that column below.
using Ref = std::uint32_t;
inline constexpr Ref noRef = 0xffffffffu;
inline constexpr Ref refOf(Kind kind, std::uint32_t index) {
    return (static_cast<std::uint32_t>(kind) << 28) | index;
}
inline constexpr Kind kindOf(Ref ref) { return static_cast<Kind>(ref >> 28); }
inline constexpr std::uint32_t indexOf(Ref ref) { return ref & 0x0fffffffu; }

namespace flag {
inline constexpr std::uint8_t dead = 1;
inline constexpr std::uint8_t paused = 2;
// Holds app code (a callback, a setter) to let go when it ends.
inline constexpr std::uint8_t holdsCode = 4;
// Has a completion callback to run.
inline constexpr std::uint8_t completes = 8;
// Its write reads a parent's pose, which tweens of other kinds may write.
inline constexpr std::uint8_t child = 16;
// Its object has a tween of another kind that writes the same part of the pose.
inline constexpr std::uint8_t shared = 32;
inline constexpr std::uint8_t ordered = child | shared;
// Still waiting out its delay (kept in the cold part).
inline constexpr std::uint8_t delayed = 64;
}  // namespace flag

// What the step touches every frame, small: most tweens write one float.
struct Hot {
    double elapsed = 0.0;
    // The Transform the transform kinds write, the Graphic an alpha tween
    // fades (null: the tween only keeps time), the float a field tween
    // writes; unused by value tweens. Valid while the tween lives: the
    // owner's destruction ends the tween first.
    void* target = nullptr;
    float duration = 0.0f;
    // Legs still to run after the current one; -1 without end.
    std::int32_t legsLeft = 0;
    // A scale's x (the rest is in Wide). Rotations keep the angle applied so
    // far in from and the total angle in to.
    float from = 0.0f;
    float to = 0.0f;
    Ease ease = Ease::Linear;
    Loop loop = Loop::None;
    bool backward = false;
    std::uint8_t flags = 0;
};
static_assert(sizeof(Hot) <= 40, "a tween's per-frame state stays small");

// The rest of a scale's start and target; a turn's axis, normalised, in
// (fromY, fromZ, toY). Only those columns have it.
struct Wide {
    float fromY = 0.0f;
    float fromZ = 0.0f;
    float toY = 0.0f;
    float toZ = 0.0f;
};

inline Vector3 axisOf(const Wide& w) { return {w.fromY, w.fromZ, w.toY}; }
inline Vector3 scaleFrom(const Hot& h, const Wide& w) { return {h.from, w.fromY, w.fromZ}; }
inline Vector3 scaleTo(const Hot& h, const Wide& w) { return {h.to, w.toY, w.toZ}; }
inline constexpr bool isWide(Kind kind) {
    return kind == Kind::Scale || kind == Kind::Rotate || kind == Kind::RotatePoint;
}

// Links in the owner's list of tweens: besides the object and the hot entry's
// flags, all that cancelling, pausing or destroying an object touches.
struct Links {
    Ref prev = noRef;
    Ref next = noRef;
};

struct Cold {
    // The object the tween belongs to (cancel, pause, error lines); valid
    // while the tween lives.
    GameObject* owner = nullptr;
    Vector3 point;  // rotateAroundPoint's pivot
    // Time left before the run starts, while flagged delayed.
    double delay = 0.0;
    // A value tween's owner once more, so a failing setter that destroyed it
    // can tell.
    ObjectHandle ownerAnchor;
    std::function<void()> onComplete;
};

// The tweens of one kind, in start order (ids ascending).
struct Column {
    std::vector<Hot> hot;
    std::vector<Wide> wide;
    std::vector<Links> links;
    std::vector<Cold> cold;
    std::vector<TweenId> ids;
    // Value tweens only, by index: each has a direct setter or a
    // std::function one. Read in a row by the step.
    std::vector<DirectSetter> directSetters;
    std::vector<std::function<void(float)>> setters;
    std::size_t live = 0;
};

class Store final : public DestructionListener {
public:
    explicit Store(World& world);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A new live tween of `owner`, its start value read; `target` is what it
    // writes. Rotations need their axis set (and noteOrder called) after.
    Ref add(GameObject& owner, Kind kind, float duration, void* target);
    // The live tween with this id, or noRef.
    Ref find(TweenId id) const;
    TweenId idAt(Ref ref) const { return column(ref).ids[indexOf(ref)]; }
    Hot& hot(Ref ref) { return column(ref).hot[indexOf(ref)]; }
    void setScaleTarget(Ref ref, const Vector3& to);
    void setAxis(Ref ref, const Vector3& axis);
    void setDelay(Ref ref, float seconds);
    void setPaused(Ref ref, bool paused);
    void setOnComplete(Ref ref, std::function<void()> callback);
    void setSetter(Ref ref, std::function<void(float)> setter);
    void setSetter(Ref ref, const DirectSetter& setter);
    void setPivot(Ref ref, const Vector3& point) { column(ref).cold[indexOf(ref)].point = point; }
    // After a change to the tween's delay or loops: its end may come sooner.
    void timingChanged(Ref ref);

    // Ends the tween without its callback; its entry goes at the next compaction.
    void kill(Ref ref);
    // The same for every tween of the object.
    void killAllOf(GameObject& object);
    // Calls action(ref) for each live tween of the object; action may kill it.
    template <class Action>
    void forEachOf(const GameObject& object, Action&& action);
    bool hasTweens(const GameObject& object) const;
    void reset();
    std::size_t liveCount() const { return live_; }

    void advance(float dt);

    void objectDestroyed(Object& object) override;

private:
    Column& column(Ref ref) { return columns_[static_cast<std::size_t>(kindOf(ref))]; }
    const Column& column(Ref ref) const { return columns_[static_cast<std::size_t>(kindOf(ref))]; }
    Column& column(Kind kind) { return columns_[static_cast<std::size_t>(kind)]; }
    Links& links(Ref ref) { return column(ref).links[indexOf(ref)]; }
    Cold& cold(Ref ref) { return column(ref).cold[indexOf(ref)]; }

    void link(Ref ref);
    void unlink(Ref ref);
    void markDead(Ref ref);
    void setFlag(Hot& h, std::uint8_t bit);
    // Lets go of the tween's app code, unless that code is running now.
    void release(Ref ref);
    void compact();
    // Marks a new tween, and the object's tweens it would race with, as
    // needing the step in start order.
    void classify(Ref ref);
    // Notes again which transform tweens write through a parent.
    void reclassifyParents();
    // The earliest moment the tween might finish and call back.
    void noteEnd(Ref ref);
    void recomputeNextEnd();
    bool columnsCommute(float dt) const;

    // The step over [begin, end) of one column, in order.
    template <Kind K, bool Roots>
    void run(std::uint32_t begin, std::uint32_t end, double dt);
    template <bool Roots>
    void runColumn(Kind kind, std::uint32_t begin, std::uint32_t end, double dt);
    void runInStartOrder(double dt);
    template <Kind K>
    void readStart(std::uint32_t index);
    // Writes the value at `phase` and, when the run is over, finishes the tween.
    template <Kind K, bool Roots>
    void settle(std::uint32_t index, float phase, bool done);
    // Whether a world y or turn tween's transform has no parent.
    bool isRoot(const Hot& h, const Transform& t) const;
    // Runs a value tween's setter; false when it failed.
    bool callSetter(std::uint32_t index, float value);
    void finish(Ref ref);

    World& world_;
    std::array<Column, kindCount> columns_;
    // Every entry of the columns, live or not yet compacted, by id.
    std::vector<Ref> startOrder_;
    // The value tween whose setter is running; its code is let go after it returns.
    Ref runningSetter_ = noRef;
    // Ids grow by one step per tween; the low bits name the kind.
    TweenId nextSeq_ = 1;
    std::size_t live_ = 0;
    std::size_t dead_ = 0;
    // Live tweens flagged as ordered.
    std::size_t orderedLive_ = 0;
    // Scaled time stepped so far, and a moment before which no tween with a
    // completion callback finishes.
    double clock_ = 0.0;
    double nextEnd_ = std::numeric_limits<double>::infinity();
    std::uint64_t parentChangesSeen_ = 0;
    bool stepping_ = false;
};

std::uint32_t listHead(const GameObject& object);

template <class Action>
void Store::forEachOf(const GameObject& object, Action&& action) {
    for (Ref ref = listHead(object); ref != noRef;) {
        const Ref next = links(ref).next;
        action(ref);
        ref = next;
    }
}

}  // namespace tween_store
}  // namespace arbook::engine
