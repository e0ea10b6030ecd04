/*
 * Turns a playhead position into curve values: sampleTime brings a time into the clip's length,
 * and evaluate reads a curve at a given time. One table links property names with enum values in
 * both directions, and addEvent keeps events in time order as they come in. The block at the end
 * registers the clip type for reflection, with its length and looping flag.
 */
#include "platform/anim/animation_clip.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/reflection.hpp"

namespace arbook::engine {

namespace {
constexpr std::array<std::pair<std::string_view, AnimatedProperty>, 9> propertyNames{{
    {"localPosition.x", AnimatedProperty::LocalPositionX},
    {"localPosition.y", AnimatedProperty::LocalPositionY},
    {"localPosition.z", AnimatedProperty::LocalPositionZ},
    {"localScale.x", AnimatedProperty::LocalScaleX},
    {"localScale.y", AnimatedProperty::LocalScaleY},
    {"localScale.z", AnimatedProperty::LocalScaleZ},
    {"localEulerAngles.x", AnimatedProperty::LocalEulerAnglesX},
    {"localEulerAngles.y", AnimatedProperty::LocalEulerAnglesY},
    {"localEulerAngles.z", AnimatedProperty::LocalEulerAnglesZ},
}};
}  // namespace

bool parseAnimatedProperty(std::string_view name, AnimatedProperty& out) {
    for (const auto& [text, property] : propertyNames)
        if (text == name) {
            out = property;
            return true;
        }
    return false;
}

std::string_view animatedPropertyName(AnimatedProperty property) {
    for (const auto& [text, p] : propertyNames)
        if (p == property) return text;
    return {};
}

float AnimationCurve::evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The early returns above leave only times strictly between the first and last key, so both
    // neighbours exist. Keys (0, 1) and (2, 1.5) at time 1 give t = 0.5 and the value 1.25.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& key) { return t < key.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    const float t = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * t;
}

float AnimationClip::sampleTime(double time) const {
    const double length = length_;
    if (loop_) {
        // fmod keeps the sign of the time: with length 2, -0.5 stays -0.5 and is lifted to 1.5,
        // while 5 gives 1.
        double wrapped = std::fmod(time, length);
        if (wrapped < 0.0) wrapped += length;
        // fmod of a value a hair below a whole pass can round up to length.
        return static_cast<float>(wrapped >= length ? 0.0 : wrapped);
    }
    return static_cast<float>(std::clamp(time, 0.0, length));
}

void AnimationClip::addEvent(AnimationEvent event) {
    // upper_bound lands behind events of equal time, which keeps those in the order they were
    // added.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::AnimationClip) {
    using arbook::engine::AnimationClip;
    t.object()
        .base<arbook::engine::Asset>()
        .property("length", &AnimationClip::length)
        .property("isLooping", &AnimationClip::isLooping);
}
