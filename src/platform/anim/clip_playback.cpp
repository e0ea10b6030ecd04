/*
 * Works out which events a moving playhead passes, and reads a curve at a time beyond a looping
 * clip's end. Both functions take unwrapped times and keep no state; a time's pass number is
 * floor(time / length). The events come back as pointers to the clip's own, not as copies.
 */
#include "platform/anim/clip_playback.hpp"
#include "platform/anim/animation_clip.hpp"

#include <algorithm>
#include <cmath>

namespace arbook::engine {

namespace {
constexpr double maxPasses = 1000.0;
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
        // Both ends move by the tolerance in the same direction, so steps that follow each other
        // neither miss nor repeat an event. With an event at 1.0, a step ending at 0.9999995 takes
        // it, and the next step, starting there, needs a time above 1.0000005.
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
    // Pass numbers stay doubles: a clip far shorter than the step (or played
    // far faster) crosses more passes than any integer holds.
    const double first = std::floor(low / length), last = std::floor(high / length);
    // The negated comparison also sends a NaN difference here, which a zero length can give as
    // infinity minus infinity.
    if (!(last - first <= maxPasses)) {
        // More passes than are delivered: the last ones met are all whole, so
        // every event comes once per pass.
        for (double pass = 0; pass < maxPasses; ++pass) {
            if (forward)
                for (const AnimationEvent& e : events) crossed.push_back(&e);
            else
                for (auto it = events.rbegin(); it != events.rend(); ++it) crossed.push_back(&*it);
        }
        return crossed;
    }
    const double passes = last - first;
    for (double step = 0; step <= passes; ++step) {
        const double pass = forward ? first + step : last - step;
        if (forward) {
            for (const AnimationEvent& e : events)
                if (inside(pass * length + e.time)) crossed.push_back(&e);
        } else {
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (inside(pass * length + it->time)) crossed.push_back(&*it);
        }
    }
    return crossed;
}

double unwrappedValue(const AnimationClip& clip, const AnimationCurve& curve, double time) {
    const double value = curve.evaluate(clip.sampleTime(time));
    if (!clip.isLooping()) return value;
    const double length = clip.length();
    // floor also suits times below zero: at length 2, time 5 is in pass 2 and adds two passes'
    // change, while -0.5 is in pass -1 and takes one away.
    const double passes = std::floor(time / length);
    const double perPass = static_cast<double>(curve.evaluate(clip.length())) - curve.evaluate(0.0f);
    return value + passes * perPass;
}

}  // namespace arbook::engine
