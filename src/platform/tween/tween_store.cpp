/*
 * Keeps the tweens in one column per kind, each a set of parallel arrays, and finds, links, ends
 * and sweeps their entries. A Ref names a column and an index in it; an id stays the same when
 * entries move. Each owner's destruction mark heads a linked list of its live tweens, which is how
 * cancelling or destroying an object reaches them. Ending a tween only flags its entry dead, so
 * indices hold during a step, and compact() removes dead entries afterwards. The count of
 * order-dependent tweens and the earliest possible callback time, both kept up to date here, let
 * the step decide whether columns may run separately.
 */
#include "platform/tween/tween_store.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/graphic.hpp"

namespace arbook::engine::tween_store {

// An owner's mark is its list head plus one, so an object without tweens
// carries no mark and its destruction costs the world nothing.
std::uint32_t listHead(const GameObject& object) { return object.destructionMark() - 1; }

namespace {
// The shift by one wraps at the end of the list: noRef becomes mark 0, and mark 0 reads back as
// noRef. Ref 0 is stored as 1, so it still differs from an empty list.
void setListHead(GameObject& object, Ref ref) { object.setDestructionMark(ref + 1); }
// A faded graphic's mark only asks to be told; its tweens are on its object's list.
constexpr std::uint32_t graphicMark = 1;

// The parts of a root's pose each kind writes (or reads to write back):
// scale, position x, y, z, rotation. Two tweens of one object race only when
// their kinds differ and share a part; tweens of one kind keep their order in
// their column.
constexpr std::uint8_t poseParts(Kind kind) {
    // One bit per part, so two kinds clash when the AND of their masks is not zero. LocalX (2) and
    // MoveY (4) can run in either order; MoveY and LocalY (both 4) cannot.
    switch (kind) {
        case Kind::Scale:
            return 1;
        case Kind::LocalX:
            return 2;
        case Kind::MoveY:
        case Kind::LocalY:
            return 4;
        case Kind::Rotate:
            return 16;
        // The mask is 30, which overlaps each move and the plain turn but not Scale (30 & 1 = 0).
        case Kind::RotatePoint:
            return 2 | 4 | 8 | 16;
        // These write no pose. A value tween's setter may write one, but the step keeps start
        // order whenever a value tween is live.
        default:
            return 0;
    }
}

// Kinds whose write on a child goes through its parents' poses.
constexpr bool readsParents(Kind kind) {
    // The other pose kinds write local fields, which do not depend on where a parent is.
    return kind == Kind::MoveY || kind == Kind::Rotate || kind == Kind::RotatePoint;
}

}  // namespace

Store::Store(World& world) : world_(world), parentChangesSeen_(Transform::parentChanges()) {
    world.addDestructionListener(*this);
}

Store::~Store() {
    world_.removeDestructionListener(*this);
    // Clears the marks of owners that outlive the store. Dead entries are skipped because their
    // owner may already be destroyed.
    for (Column& c : columns_)
        for (std::size_t i = 0; i < c.hot.size(); ++i)
            if (!(c.hot[i].flags & flag::dead)) c.cold[i].owner->setDestructionMark(0);
}

// Appends an entry and reads its start value. The column's arrays must grow together, since one
// index addresses them all; the wide and setter arrays exist just for the kinds that use them.
// Growth can move a column, so references to entries must not be held across this call, though
// refs stay good until compact().
Ref Store::add(GameObject& owner, Kind kind, float duration, void* target) {
    Column& c = column(kind);
    const Ref ref = refOf(kind, static_cast<std::uint32_t>(c.hot.size()));
    Hot& h = c.hot.emplace_back();
    h.duration = duration;
    h.target = target;
    if (isWide(kind)) c.wide.emplace_back();
    c.links.emplace_back();
    c.cold.emplace_back().owner = &owner;
    if (kind == Kind::Value) {
        c.directSetters.emplace_back();
        c.setters.emplace_back();
    }
    // The sequence number sits above four bits of kind: sequence 5 with kind 2 gives 5 * 16 + 2 =
    // 82. Numbers only grow, so each column's ids are in ascending order, which find() depends on.
    c.ids.push_back((nextSeq_++ << 4) | static_cast<TweenId>(kind));
    startOrder_.push_back(ref);
    ++c.live;
    ++live_;
    classify(ref);
    link(ref);
    // Without a mark of its own the graphic could be destroyed while its object lives on, and the
    // tween would write to it.
    if (kind == Kind::Alpha && target) static_cast<Graphic*>(target)->setDestructionMark(graphicMark);
    const std::uint32_t index = indexOf(ref);
    switch (kind) {
        case Kind::Scale:
            readStart<Kind::Scale>(index);
            break;
        case Kind::MoveY:
            readStart<Kind::MoveY>(index);
            break;
        case Kind::LocalX:
            readStart<Kind::LocalX>(index);
            break;
        case Kind::LocalY:
            readStart<Kind::LocalY>(index);
            break;
        case Kind::Alpha:
            readStart<Kind::Alpha>(index);
            break;
        case Kind::Field:
            readStart<Kind::Field>(index);
            break;
        // Value tweens get their start from the caller after this returns.
        default:
            break;
    }
    return ref;
}

void Store::setFlag(Hot& h, std::uint8_t bit) {
    // Counts a tween once however many reasons it has to keep start order: one that is shared and
    // then becomes a child adds 1, not 2.
    if (!(h.flags & flag::ordered) && (bit & flag::ordered)) ++orderedLive_;
    h.flags |= bit;
}

// Decides whether this tween needs start order, either because its write goes through a parent or
// because a tween of another kind on the same object touches the same part.
void Store::classify(Ref ref) {
    const Kind kind = kindOf(ref);
    Hot& h = hot(ref);
    if (readsParents(kind) && static_cast<Transform*>(h.target)->parent()) setFlag(h, flag::child);
    const std::uint8_t parts = poseParts(kind);
    if (!parts) return;
    forEachOf(*cold(ref).owner, [&](Ref other) {
        const Kind otherKind = kindOf(other);
        if (otherKind == kind || !(poseParts(otherKind) & parts)) return;
        setFlag(h, flag::shared);
        // The older tween is marked as well, as the clash belongs to both and must still count if
        // one of them ends.
        setFlag(hot(other), flag::shared);
    });
}

// Brings the child flags up to date after transforms have changed parents. The step calls it
// before choosing how to run, because the column path treats each transform as a root.
void Store::reclassifyParents() {
    parentChangesSeen_ = Transform::parentChanges();
    for (Kind kind : {Kind::MoveY, Kind::Rotate, Kind::RotatePoint})
        for (Hot& h : column(kind).hot) {
            // A dead entry's transform may be gone, so it must not be followed.
            if (h.flags & flag::dead) continue;
            const bool child = static_cast<Transform*>(h.target)->parent() != nullptr;
            if (child) {
                setFlag(h, flag::child);
            } else if (h.flags & flag::child) {
                h.flags &= static_cast<std::uint8_t>(~flag::child);
                // The count drops only if no other reason is left; a shared tween that loses its
                // parent still needs start order.
                if (!(h.flags & flag::ordered)) --orderedLive_;
            }
        }
}

// The noted end time is left alone. A pause can only make the real end later, and a noted time
// that is too early costs no more than a walk in start order.
void Store::setPaused(Ref ref, bool paused) {
    Hot& h = hot(ref);
    if (paused)
        h.flags |= flag::paused;
    else
        h.flags &= static_cast<std::uint8_t>(~flag::paused);
}

void Store::setOnComplete(Ref ref, std::function<void()> callback) {
    Hot& h = hot(ref);
    // Tells release() that there is code to let go when the tween ends.
    h.flags |= flag::holdsCode;
    if (callback) h.flags |= flag::completes;
    cold(ref).onComplete = std::move(callback);
    // Comes after the flag is set, since noteEnd() ignores tweens without a callback.
    noteEnd(ref);
}

void Store::setScaleTarget(Ref ref, const Vector3& to) {
    hot(ref).to = to.x;
    Wide& w = column(ref).wide[indexOf(ref)];
    w.toY = to.y;
    w.toZ = to.z;
}

// Turns have no use for the wide start and target slots, so the unit axis is kept there as fromY,
// fromZ and toY. Axis (0, 2, 0) is stored as 0, 1, 0.
void Store::setAxis(Ref ref, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    Wide& w = column(ref).wide[indexOf(ref)];
    w.fromY = n.x;
    w.fromZ = n.y;
    w.toY = n.z;
}

void Store::setDelay(Ref ref, float seconds) {
    // Negative delays become 0, which also clears the flag below, so the tween moves at its next
    // step.
    const double delay = std::max(0.0f, seconds);
    cold(ref).delay = delay;
    Hot& h = hot(ref);
    if (delay > 0.0)
        h.flags |= flag::delayed;
    else
        h.flags &= static_cast<std::uint8_t>(~flag::delayed);
    noteEnd(ref);
}

void Store::setSetter(Ref ref, std::function<void(float)> setter) {
    hot(ref).flags |= flag::holdsCode;
    column(ref).setters[indexOf(ref)] = std::move(setter);
    // The setter may destroy its owner. This handle lets the error report check whether the object
    // still exists before asking for its path.
    cold(ref).ownerAnchor = cold(ref).owner->handle();
}

void Store::setSetter(Ref ref, const DirectSetter& setter) {
    hot(ref).flags |= flag::holdsCode;
    // The std::function slot stays empty; the step picks the direct setter whenever its call
    // pointer is set.
    column(ref).directSetters[indexOf(ref)] = setter;
    cold(ref).ownerAnchor = cold(ref).owner->handle();
}

void Store::timingChanged(Ref ref) { noteEnd(ref); }

// Lowers nextEnd_ to a time before which this tween's callback cannot run. It never raises it, so
// after a change that lengthens a tween the value may be too early, which is harmless, but it must
// never be too late.
void Store::noteEnd(Ref ref) {
    const Hot& h = hot(ref);
    if (!(h.flags & flag::completes) || h.legsLeft < 0) return;
    double left = cold(ref).delay;
    // Whole legs to come plus the rest of this one. With duration 2, elapsed 0.5 and one leg left,
    // that is 2 + 1.5 = 3.5; at clock 10 the end is 13.5, noted as about 13.499. A duration of 0
    // or less adds nothing to the delay.
    if (h.duration > 0.0f) left += static_cast<double>(h.legsLeft) * h.duration + (h.duration - h.elapsed);
    // Well before the end: time sums round, and a finish has a tolerance.
    const double end = clock_ + left;
    nextEnd_ = std::min(nextEnd_, end - 1e-3 - 1e-6 * std::abs(end));
}

void Store::recomputeNextEnd() {
    // Starts again from infinity because noteEnd() can only lower the value. With no finite tween
    // holding a callback it stays infinite.
    nextEnd_ = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < kindCount; ++k) {
        const auto& hot = columns_[k].hot;
        for (std::uint32_t i = 0; i < hot.size(); ++i)
            if ((hot[i].flags & (flag::completes | flag::dead)) == flag::completes)
                noteEnd(refOf(static_cast<Kind>(k), i));
    }
}

Ref Store::find(TweenId id) const {
    const auto kind = static_cast<std::size_t>(id & 15u);
    // The four kind bits can hold numbers that name no column, so an arbitrary id must be checked
    // before indexing.
    if (kind >= kindCount) return noRef;
    const auto& ids = columns_[kind].ids;
    auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it == ids.end() || *it != id) return noRef;
    const Ref ref = refOf(static_cast<Kind>(kind), static_cast<std::uint32_t>(it - ids.begin()));
    // Dead entries keep their ids until compact(), so a match alone does not mean the tween is
    // live.
    return (column(ref).hot[indexOf(ref)].flags & flag::dead) ? noRef : ref;
}

// Puts the entry at the front of its owner's list. List order is therefore not start order, and
// nothing should read it as such.
void Store::link(Ref ref) {
    GameObject& owner = *cold(ref).owner;
    const Ref head = listHead(owner);
    Links& l = links(ref);
    l.prev = noRef;
    l.next = head;
    if (head != noRef) links(head).prev = ref;
    setListHead(owner, ref);
}

void Store::unlink(Ref ref) {
    // A copy of the links is enough, as only the neighbours change. Without a previous entry this
    // one is the head, and if it was also the last, the owner's mark becomes 0.
    const Links l = links(ref);
    if (l.prev != noRef)
        links(l.prev).next = l.next;
    else
        setListHead(*cold(ref).owner, l.next);
    if (l.next != noRef) links(l.next).prev = l.prev;
}

void Store::release(Ref ref) {
    Hot& h = hot(ref);
    // A setter that ends its own tween is still running from its captured state, so its code is
    // kept; callSetter() releases it after the return. An entry that holds no code leaves here
    // too, so a second call does nothing.
    if (!(h.flags & flag::holdsCode) || ref == runningSetter_) return;
    h.flags &= static_cast<std::uint8_t>(~(flag::holdsCode | flag::completes));
    // Callbacks may hold on to app state; let it go now.
    if (kindOf(ref) == Kind::Value) {
        column(ref).directSetters[indexOf(ref)].call = nullptr;
        column(ref).setters[indexOf(ref)] = nullptr;
    }
    Cold& c = cold(ref);
    c.onComplete = nullptr;
    c.ownerAnchor.reset();
}

// Adjusts the counts and drops the code but leaves the owner's list alone, so the caller must mend
// or clear it. Call it once per entry, or the counts go wrong.
void Store::markDead(Ref ref) {
    Hot& h = hot(ref);
    if (h.flags & flag::ordered) --orderedLive_;
    h.flags |= flag::dead;
    release(ref);
    --column(ref).live;
    --live_;
    ++dead_;
}

void Store::kill(Ref ref) {
    // Goes first, so the list is already whole when dropping the callback runs destructors of
    // captured objects.
    unlink(ref);
    markDead(ref);
}

void Store::killAllOf(GameObject& object) {
    // The whole list goes, so no link needs mending on the way.
    for (Ref ref = listHead(object); ref != noRef;) {
        const Ref next = links(ref).next;
        markDead(ref);
        ref = next;
    }
    object.setDestructionMark(0);
}

bool Store::hasTweens(const GameObject& object) const { return listHead(object) != noRef; }

// Removes dead entries and closes the gaps, keeping the order within each column. Refs held from
// before no longer name the same entries, so it must not run during a step; ids still work.
void Store::compact() {
    if (dead_ == 0) return;
    // A kept entry's new index is the number of kept entries of its column
    // before it, and the list has each column's entries in their order.
    std::array<std::uint32_t, kindCount> kept{};
    std::size_t keptInOrder = 0;
    // Must come before the columns are packed, because the dead flags are read through the old
    // indices. In a column of dead, A, B, the refs to A and B change from indices 1 and 2 to 0 and
    // 1.
    for (const Ref ref : startOrder_) {
        if (hot(ref).flags & flag::dead) continue;
        const Kind kind = kindOf(ref);
        startOrder_[keptInOrder++] = refOf(kind, kept[static_cast<std::size_t>(kind)]++);
    }
    startOrder_.resize(keptInOrder);
    for (Column& c : columns_) {
        std::size_t kept = 0;
        const bool setters = !c.setters.empty();
        const bool wide = !c.wide.empty();
        for (std::size_t i = 0; i < c.hot.size(); ++i) {
            if (c.hot[i].flags & flag::dead) continue;
            // Until the first gap an entry is already in place, and moving a std::function onto
            // itself could lose it.
            if (kept != i) {
                c.hot[kept] = c.hot[i];
                if (wide) c.wide[kept] = c.wide[i];
                c.cold[kept] = std::move(c.cold[i]);
                if (setters) {
                    c.directSetters[kept] = c.directSetters[i];
                    c.setters[kept] = std::move(c.setters[i]);
                }
                c.ids[kept] = c.ids[i];
            }
            ++kept;
        }
        c.hot.resize(kept);
        if (wide) c.wide.resize(kept);
        // Links are not copied, since they hold old refs and are rebuilt below.
        c.links.resize(kept);
        c.cold.resize(kept);
        if (setters) {
            c.directSetters.resize(kept);
            c.setters.resize(kept);
        }
        c.ids.resize(kept);
    }
    dead_ = 0;
    // The entries moved: rebuild every owner's list.
    for (Column& c : columns_)
        for (Cold& cold : c.cold) cold.owner->setDestructionMark(0);
    // The marks are all cleared by now; otherwise link() would chain new entries to old heads.
    // Going backwards while adding at the front leaves each owner's tweens of one kind in start
    // order.
    for (std::size_t k = 0; k < kindCount; ++k)
        for (auto i = static_cast<std::uint32_t>(columns_[k].hot.size()); i-- > 0;)
            link(refOf(static_cast<Kind>(k), i));
}

void Store::reset() {
    if (!stepping_) {
        for (Column& c : columns_) {
            for (std::size_t i = 0; i < c.hot.size(); ++i)
                if (!(c.hot[i].flags & flag::dead)) c.cold[i].owner->setDestructionMark(0);
            // Frees the callbacks and setters along with the arrays. The sequence counter is not
            // reset, so an id from before cannot match a new tween.
            c = Column();
        }
        startOrder_.clear();
        live_ = dead_ = orderedLive_ = 0;
        nextEnd_ = std::numeric_limits<double>::infinity();
        return;
    }
    // The step holds on to entries: leave them in place, dead.
    for (std::size_t k = 0; k < kindCount; ++k)
        for (std::uint32_t i = 0; i < columns_[k].hot.size(); ++i)
            if (!(columns_[k].hot[i].flags & flag::dead)) kill(refOf(static_cast<Kind>(k), i));
}

// Ends the tweens of a destroyed object before they can touch it again, without running their
// callbacks.
void Store::objectDestroyed(Object& object) {
    if (auto* owner = dynamic_cast<GameObject*>(&object)) {
        killAllOf(*owner);
        return;
    }
    // A faded graphic: its tweens belong to its object.
    auto* graphic = dynamic_cast<Graphic*>(&object);
    if (!graphic) return;
    forEachOf(graphic->gameObject(), [&](Ref ref) {
        // The target is compared because the object may have other graphics, whose fades go on.
        if (kindOf(ref) == Kind::Alpha && hot(ref).target == graphic) kill(ref);
    });
}

// Where the run starts: read when the tween is made and again when its delay
// runs out. Rotations are relative and start from no turn at all.
template <Kind K>
void Store::readStart(std::uint32_t index) {
    // There is no branch for Value, so its given start survives a delay.
    Hot& h = column(K).hot[index];
    if constexpr (K == Kind::Scale) {
        const Vector3 from = static_cast<Transform*>(h.target)->localScale();
        Wide& w = column(K).wide[index];
        h.from = from.x;
        w.fromY = from.y;
        w.fromZ = from.z;
    } else if constexpr (K == Kind::MoveY) {
        h.from = static_cast<Transform*>(h.target)->position().y;
    } else if constexpr (K == Kind::LocalX) {
        h.from = static_cast<Transform*>(h.target)->localPosition().x;
    } else if constexpr (K == Kind::LocalY) {
        h.from = static_cast<Transform*>(h.target)->localPosition().y;
    } else if constexpr (K == Kind::Rotate || K == Kind::RotatePoint) {
        // For turns this field holds the angle applied so far rather than a start pose.
        h.from = 0.0f;
    } else if constexpr (K == Kind::Alpha) {
        if (h.target) h.from = static_cast<Graphic*>(h.target)->alpha();
    } else if constexpr (K == Kind::Field) {
        h.from = *static_cast<float*>(h.target);
    }
}

// The step calls these from another source file, while the template's body is here, so each kind
// must be instantiated explicitly or linking fails. A new kind needs a line too.
template void Store::readStart<Kind::Scale>(std::uint32_t);
template void Store::readStart<Kind::MoveY>(std::uint32_t);
template void Store::readStart<Kind::LocalX>(std::uint32_t);
template void Store::readStart<Kind::LocalY>(std::uint32_t);
template void Store::readStart<Kind::Rotate>(std::uint32_t);
template void Store::readStart<Kind::RotatePoint>(std::uint32_t);
template void Store::readStart<Kind::Alpha>(std::uint32_t);
template void Store::readStart<Kind::Value>(std::uint32_t);
template void Store::readStart<Kind::Field>(std::uint32_t);

}  // namespace arbook::engine::tween_store
