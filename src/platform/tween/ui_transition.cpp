/*
 * Each running transition is an entry in one dense vector, and a map per channel finds an object's
 * entry by its anchor. Starting one reads the object's present value as the start point, then
 * fills a new entry or overwrites the one already there. The world's tween hook calls advance,
 * which writes an eased value for each entry and drops those that have finished or lost their
 * object. Vector and maps must change together, since the maps hold indexes into the vector.
 */
#include "platform/tween/ui_transition.hpp"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/tween/tween.hpp"

namespace arbook::engine {

namespace {

// Summed frame deltas can fall a hair short of the duration; without this slack the landing would
// wait one more frame. With a duration of 0.5, an elapsed time of 0.4999995 already counts as
// done.
constexpr double timeTolerance = 1e-6;

enum class Channel : std::uint8_t { LocalX, Scale };
constexpr int channelCount = 2;

// Weighting both ends, rather than adding a scaled difference to a, gives exactly b at t = 1.
float mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }

}  // namespace

float evaluate(TransitionEase ease, float x) {
    // Written as a negation so that NaN also gives 0. The early returns keep the ends exact, which
    // Back's float sine would not.
    if (!(x > 0.0f)) return 0.0f;
    if (x >= 1.0f) return 1.0f;
    switch (ease) {
        case TransitionEase::Linear:
            return x;
        case TransitionEase::Smooth:
            return x * x * (3.0f - 2.0f * x);
        case TransitionEase::Back: {
            const float u = 1.0f - x;
            // Halfway, u is 0.5 and the result is 1 + 0.5 - 0.125 = 1.375, so callers must accept
            // values above 1.
            return 1.0f + u * std::sin(std::numbers::pi_v<float> * u) - u * u * u;
        }
    }
    return x;
}

struct UITransitions::State {
    struct Transition {
        ObjectHandle owner;
        double elapsed = 0.0;
        float duration = 0.0f;
        Vector2 from;
        Vector2 to;
        Channel channel = Channel::LocalX;
        TransitionEase ease = TransitionEase::Linear;
    };

    // One transition per object and value, so their order never matters and
    // a finished one can swap with the last.
    std::vector<Transition> items;
    std::unordered_map<const detail::Anchor*, std::size_t> slots[channelCount];

    auto& slotsOf(Channel c) { return slots[static_cast<int>(c)]; }

    void start(GameObject& object, Channel channel, Vector2 from, Vector2 to, float duration,
               TransitionEase ease) {
        // The size before the append is the index the new entry will get. When the key exists, its
        // index is kept and the entry is rewritten in place.
        auto [it, added] = slotsOf(channel).try_emplace(object.handle().get(), items.size());
        if (added) items.emplace_back();
        Transition& t = items[it->second];
        t.owner = object.handle();
        t.elapsed = 0.0;
        t.duration = duration;
        t.from = from;
        t.to = to;
        t.channel = channel;
        t.ease = ease;
    }

    // Fills the gap with the last entry, so indexes and references held by callers may go stale.
    // Removing 0 of three entries moves entry 2 to 0 and points its slot there.
    void remove(std::size_t index) {
        auto& own = slotsOf(items[index].channel);
        // Must precede the move below, which overwrites the owner used as the key.
        own.erase(items[index].owner.get());
        const std::size_t last = items.size() - 1;
        if (index != last) {
            items[index] = std::move(items[last]);
            slotsOf(items[index].channel)[items[index].owner.get()] = index;
        }
        items.pop_back();
    }

    static void write(const Transition& t, Transform& transform, Vector2 value) {
        if (t.channel == Channel::LocalX) {
            // Read afresh each time so that y and z keep whatever others wrote.
            Vector3 p = transform.localPosition();
            p.x = value.x;
            transform.setLocalPosition(p);
        } else {
            Vector3 s = transform.localScale();
            s.x = value.x;
            s.y = value.y;
            transform.setLocalScale(s);
        }
    }

    void advance(float dt) {
        std::size_t i = 0;
        while (i < items.size()) {
            Transition& t = items[i];
            auto* object = static_cast<GameObject*>(t.owner->object);
            if (!object) {
                remove(i);
                // No increment after a removal: index i now holds the former last entry, which
                // still needs its step.
                continue;
            }
            t.elapsed += dt;
            // Zero and negative durations end here, before the division below.
            if (t.duration <= 0.0f || t.elapsed + timeTolerance >= t.duration) {
                write(t, object->transform(), t.to);
                remove(i);
                continue;
            }
            const float k = evaluate(t.ease, static_cast<float>(t.elapsed / t.duration));
            write(t, object->transform(), {mix(t.from.x, t.to.x, k), mix(t.from.y, t.to.y, k)});
            ++i;
        }
    }
};

UITransitions::UITransitions(World& world) : state_(std::make_unique<State>()) {
    world.service<TweenEngine>();
    world.addHook(FrameStep::Tween, [this, &world] { advance(world.clock().deltaTime); });
}

// Defined here, where State is complete, as unique_ptr's deleter requires.
UITransitions::~UITransitions() = default;

UITransitions& UITransitions::current() { return World::current().service<UITransitions>(); }

void UITransitions::moveLocalX(GameObject& object, float to, float duration, TransitionEase ease) {
    current().startMoveLocalX(object, to, duration, ease);
}

void UITransitions::scale(GameObject& object, Vector2 to, float duration, TransitionEase ease) {
    current().startScale(object, to, duration, ease);
}

void UITransitions::startMoveLocalX(GameObject& object, float to, float duration, TransitionEase ease) {
    const float from = object.transform().localPosition().x;
    state_->start(object, Channel::LocalX, {from, 0.0f}, {to, 0.0f}, duration, ease);
}

void UITransitions::startScale(GameObject& object, Vector2 to, float duration, TransitionEase ease) {
    const Vector3 s = object.transform().localScale();
    state_->start(object, Channel::Scale, {s.x, s.y}, to, duration, ease);
}

void UITransitions::cancel(GameObject& object) {
    const detail::Anchor* anchor = object.handle().get();
    for (Channel c : {Channel::LocalX, Channel::Scale}) {
        // Looked up afresh per channel, because removing the first entry may have moved the
        // second.
        auto& slots = state_->slotsOf(c);
        if (auto it = slots.find(anchor); it != slots.end()) state_->remove(it->second);
    }
}

bool UITransitions::isTransitioning(GameObject& object) const {
    const detail::Anchor* anchor = object.handle().get();
    for (const auto& slots : state_->slots)
        if (slots.contains(anchor)) return true;
    return false;
}

std::size_t UITransitions::activeCount() const { return state_->items.size(); }

void UITransitions::advance(float dt) { state_->advance(dt); }

}  // namespace arbook::engine
