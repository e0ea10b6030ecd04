#pragma once
// The names of the tween module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.
#include <cstdint>

namespace arbook::engine {

using TweenId = std::uint64_t;
class Tween;
class TweenEngine;
class TweenHandle;
class UITransitions;
enum class Ease : std::uint8_t;
enum class TransitionEase;

}  // namespace arbook::engine
