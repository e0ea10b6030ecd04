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
void setListHead(GameObject& object, std::uint32_t slot) { object.setDestructionMark(slot + 1); }
// A faded graphic's mark only asks to be told; its tweens are on its object's list.
constexpr std::uint32_t graphicMark = 1;
}  // namespace

Store::Store(World& world) : world_(world) { world.addDestructionListener(*this); }

Store::~Store() {
    world_.removeDestructionListener(*this);
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot)
        if (!slots_[slot].dead) cold_[slot].owner->setDestructionMark(0);
}

std::uint32_t Store::add(GameObject& owner, Kind kind, float duration, void* target) {
    const auto slot = static_cast<std::uint32_t>(hot_.size());
    slots_.emplace_back();
    Hot& h = hot_.emplace_back();
    h.kind = kind;
    h.duration = duration;
    h.target = target;
    cold_.emplace_back().owner = &owner;
    setters_.emplace_back();
    ids_.push_back(nextId_++);
    link(slot);
    if (kind == Kind::Alpha && target) static_cast<Graphic*>(target)->setDestructionMark(graphicMark);
    ++live_;
    readStart(h);
    return slot;
}

void Store::setOnComplete(std::uint32_t slot, std::function<void()> callback) {
    slots_[slot].holdsCode = true;
    cold_[slot].onComplete = std::move(callback);
}

void Store::setSetter(std::uint32_t slot, std::function<void(float)> setter) {
    slots_[slot].holdsCode = true;
    setters_[slot] = std::move(setter);
    cold_[slot].ownerAnchor = cold_[slot].owner->handle();
}

std::uint32_t Store::find(TweenId id) const {
    auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (it == ids_.end() || *it != id) return noSlot;
    const auto slot = static_cast<std::uint32_t>(it - ids_.begin());
    return slots_[slot].dead ? noSlot : slot;
}

void Store::link(std::uint32_t slot) {
    GameObject& owner = *cold_[slot].owner;
    const std::uint32_t head = listHead(owner);
    slots_[slot].prev = noSlot;
    slots_[slot].next = head;
    if (head != noSlot) slots_[head].prev = slot;
    setListHead(owner, slot);
}

void Store::unlink(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (s.prev != noSlot)
        slots_[s.prev].next = s.next;
    else
        setListHead(*cold_[slot].owner, s.next);
    if (s.next != noSlot) slots_[s.next].prev = s.prev;
}

void Store::release(std::uint32_t slot) {
    if (!slots_[slot].holdsCode || slot == runningSetter_) return;
    slots_[slot].holdsCode = false;
    // Callbacks may hold on to app state; let it go now.
    setters_[slot] = nullptr;
    cold_[slot].onComplete = nullptr;
    cold_[slot].ownerAnchor.reset();
}

void Store::markDead(std::uint32_t slot) {
    slots_[slot].dead = true;
    release(slot);
    --live_;
    ++dead_;
}

void Store::kill(std::uint32_t slot) {
    unlink(slot);
    markDead(slot);
}

void Store::killAllOf(GameObject& object) {
    // The whole list goes, so no link needs mending on the way.
    for (std::uint32_t slot = listHead(object); slot != noSlot;) {
        const std::uint32_t next = slots_[slot].next;
        markDead(slot);
        slot = next;
    }
    object.setDestructionMark(0);
}

bool Store::hasTweens(const GameObject& object) const { return listHead(object) != noSlot; }

void Store::compact() {
    if (dead_ == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].dead) continue;
        if (kept != i) {
            slots_[kept] = slots_[i];
            hot_[kept] = hot_[i];
            cold_[kept] = std::move(cold_[i]);
            setters_[kept] = std::move(setters_[i]);
            ids_[kept] = ids_[i];
        }
        ++kept;
    }
    slots_.resize(kept);
    hot_.resize(kept);
    cold_.resize(kept);
    setters_.resize(kept);
    ids_.resize(kept);
    dead_ = 0;
    // The slots moved: rebuild every owner's list.
    for (Cold& c : cold_) c.owner->setDestructionMark(0);
    for (auto slot = static_cast<std::uint32_t>(kept); slot-- > 0;) link(slot);
}

void Store::reset() {
    if (!stepping_) {
        for (std::uint32_t slot = 0; slot < slots_.size(); ++slot)
            if (!slots_[slot].dead) cold_[slot].owner->setDestructionMark(0);
        slots_.clear();
        hot_.clear();
        cold_.clear();
        setters_.clear();
        ids_.clear();
        live_ = dead_ = 0;
        return;
    }
    // The step holds on to slots: leave them in place, dead.
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot)
        if (!slots_[slot].dead) kill(slot);
}

void Store::objectDestroyed(Object& object) {
    if (auto* owner = dynamic_cast<GameObject*>(&object)) {
        killAllOf(*owner);
        return;
    }
    // A faded graphic: its tweens belong to its object.
    auto* graphic = dynamic_cast<Graphic*>(&object);
    if (!graphic) return;
    forEachOf(graphic->gameObject(), [&](std::uint32_t slot) {
        if (hot_[slot].kind == Kind::Alpha && hot_[slot].target == graphic) kill(slot);
    });
}

// Where the run starts: read when the tween is made and again when its delay
// runs out. Rotations are relative and start from no turn at all.
void Store::readStart(Hot& h) {
    switch (h.kind) {
        case Kind::Scale:
            h.from = static_cast<Transform*>(h.target)->localScale();
            break;
        case Kind::MoveY:
            h.from.x = static_cast<Transform*>(h.target)->position().y;
            break;
        case Kind::LocalX:
            h.from.x = static_cast<Transform*>(h.target)->localPosition().x;
            break;
        case Kind::LocalY:
            h.from.x = static_cast<Transform*>(h.target)->localPosition().y;
            break;
        case Kind::Rotate:
        case Kind::RotatePoint:
            h.from.x = 0.0f;
            break;
        case Kind::Alpha:
            if (h.target) h.from.x = static_cast<Graphic*>(h.target)->alpha();
            break;
        case Kind::Value:
            break;
    }
}

}  // namespace arbook::engine::tween_store
