#pragma once
// How a playhead moving over a clip meets its events and curves; shared by
// the animator and its tests.
#include <vector>

#include "platform/anim/fwd.hpp"

namespace arbook::engine {

// Times within this many seconds count as equal, so float frame deltas that
// add up to a hair below an event's time still reach it.
inline constexpr double animationTimeTolerance = 1e-6;

// The events a playhead moving from `from` to `to` seconds (unwrapped: a
// looping clip's second pass runs from length to 2 x length) passes, in the
// order it meets them. Forwards the range is (from, to], backwards [to,
// from); `includeFrom` also takes events exactly at `from` (the frame a state
// is entered). A looping clip yields its events once per pass, at most 1000
// passes per call.
std::vector<const AnimationEvent*> eventsCrossed(const AnimationClip& clip, double from, double to,
                                                 bool includeFrom);

// The curve's value at an unwrapped time, counting whole passes of a looping
// clip: each pass adds (value at the end - value at the start), so a root
// that walks forward keeps walking. A non-looping clip holds its ends.
double unwrappedValue(const AnimationClip& clip, const AnimationCurve& curve, double time);

}  // namespace arbook::engine
