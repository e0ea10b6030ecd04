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
    for (std::uint32_t slot = 0; slot < hot_.size(); ++slot)
        if (!hot_[slot].dead) cold_[slot].owner->setDestructionMark(0);
}

std::uint32_t Store::add(GameObject& owner, Kind kind, float duration, void* target) {
    const auto slot = static_cast<std::uint32_t>(hot_.size());
    Hot& h = hot_.emplace_back();
    h.kind = kind;
    h.duration = duration;
    h.target = target;
    cold_.emplace_back().owner = &owner;
    ids_.push_back(nextId_++);
    link(slot);
    if (kind == Kind::Alpha && target) static_cast<Graphic*>(target)->setDestructionMark(graphicMark);
    ++live_;
    readStart(h);
    return slot;
}

std::uint32_t Store::find(TweenId id) const {
    auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (it == ids_.end() || *it != id) return noSlot;
    const auto slot = static_cast<std::uint32_t>(it - ids_.begin());
    return hot_[slot].dead ? noSlot : slot;
}

void Store::link(std::uint32_t slot) {
    Cold& c = cold_[slot];
    const std::uint32_t head = listHead(*c.owner);
    c.prev = noSlot;
    c.next = head;
    if (head != noSlot) cold_[head].prev = slot;
    setListHead(*c.owner, slot);
}

void Store::unlink(std::uint32_t slot) {
    Cold& c = cold_[slot];
    if (c.prev != noSlot)
        cold_[c.prev].next = c.next;
    else
        setListHead(*c.owner, c.next);
    if (c.next != noSlot) cold_[c.next].prev = c.prev;
    c.prev = c.next = noSlot;
}

void Store::kill(std::uint32_t slot) {
    hot_[slot].dead = true;
    unlink(slot);
    Cold& c = cold_[slot];
    c.owner = nullptr;
    // Callbacks may hold on to app state; let it go now.
    c.setter = nullptr;
    c.onComplete = nullptr;
    c.ownerAnchor.reset();
    --live_;
    ++dead_;
}

bool Store::hasTweens(const GameObject& object) const { return listHead(object) != noSlot; }

void Store::compact() {
    if (dead_ == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < hot_.size(); ++i) {
        if (hot_[i].dead) continue;
        if (kept != i) {
            hot_[kept] = hot_[i];
            cold_[kept] = std::move(cold_[i]);
            ids_[kept] = ids_[i];
        }
        ++kept;
    }
    hot_.resize(kept);
    cold_.resize(kept);
    ids_.resize(kept);
    dead_ = 0;
    // The slots moved: rebuild every owner's list.
    for (Cold& c : cold_) c.owner->setDestructionMark(0);
    for (auto slot = static_cast<std::uint32_t>(kept); slot-- > 0;) link(slot);
}

void Store::reset() {
    if (!stepping_) {
        for (std::uint32_t slot = 0; slot < hot_.size(); ++slot)
            if (!hot_[slot].dead) cold_[slot].owner->setDestructionMark(0);
        hot_.clear();
        cold_.clear();
        ids_.clear();
        live_ = dead_ = 0;
        return;
    }
    // The step holds on to slots: leave them in place, dead.
    for (std::uint32_t slot = 0; slot < hot_.size(); ++slot)
        if (!hot_[slot].dead) kill(slot);
}

void Store::objectDestroyed(Object& object) {
    if (auto* owner = dynamic_cast<GameObject*>(&object)) {
        while (hasTweens(*owner)) kill(listHead(*owner));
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
