#include "platform/anim/clip_playback.hpp"

#include <algorithm>
#include <cmath>

namespace arbook::engine {

namespace {
constexpr long maxPasses = 1000;
}

std::vector<const AnimationEvent*> eventsCrossed(const AnimationClip& clip, double from, double to,
                                                 bool includeFrom) {
    std::vector<const AnimationEvent*> crossed;
    const auto& events = clip.events();
    if (events.empty() || (from == to && !includeFrom)) return crossed;
    const double eps = animationTimeTolerance;
    const bool forward = to >= from;
    // Forwards (from, to], backwards [to, from), both shifted by the tolerance.
    auto inside = [&](double t) {
        if (forward) return (includeFrom ? t >= from - eps : t > from + eps) && t <= to + eps;
        return t >= to - eps && (includeFrom ? t <= from + eps : t < from - eps);
    };
    if (!clip.isLooping()) {
        if (forward) {
            for (const AnimationEvent& e : events)
                if (inside(e.time)) crossed.push_back(&e);
        } else {
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (inside(it->time)) crossed.push_back(&*it);
        }
        return crossed;
    }
    const double length = clip.length();
    const double low = std::min(from, to) - eps, high = std::max(from, to) + eps;
    long first = static_cast<long>(std::floor(low / length));
    long last = static_cast<long>(std::floor(high / length));
    if (last - first > maxPasses) {
        if (forward) first = last - maxPasses;
        else last = first + maxPasses;
    }
    if (forward) {
        for (long pass = first; pass <= last; ++pass)
            for (const AnimationEvent& e : events)
                if (inside(static_cast<double>(pass) * length + e.time)) crossed.push_back(&e);
    } else {
        for (long pass = last; pass >= first; --pass)
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (inside(static_cast<double>(pass) * length + it->time)) crossed.push_back(&*it);
    }
    return crossed;
}

double unwrappedValue(const AnimationClip& clip, const AnimationCurve& curve, double time) {
    const double value = curve.evaluate(clip.sampleTime(time));
    if (!clip.isLooping()) return value;
    const double length = clip.length();
    const double passes = std::floor(time / length);
    const double perPass = static_cast<double>(curve.evaluate(clip.length())) - curve.evaluate(0.0f);
    return value + passes * perPass;
}

}  // namespace arbook::engine
