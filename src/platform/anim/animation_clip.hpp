#pragma once
// An animation clip: curves that move the transforms of an animated model and
// events that call methods on the animator's object at marked times.
//
// A ".anim" content file holds JSON (docs/animation.md):
//
//   {"length": 2.0, "loop": false,
//    "curves": [{"path": "Model", "property": "localScale.x", "keys": [[0, 1], [2, 1.5]]}],
//    "events": [{"time": 0, "function": "Alert", "string": "Started"},
//               {"time": 2, "function": "Ended"}]}
//
// `path` names an object below the animator's object ("Model/Lid"; "" or left
// out for the animator's own object). `property` is one of localPosition.x/y/z,
// localScale.x/y/z, localEulerAngles.x/y/z. Keys are [time, value] pairs in
// seconds with strictly increasing times inside [0, length]; between keys the
// value is linear, before the first key it is the first value and after the
// last the last. `length` defaults to the latest key or event time. An event
// has at most one of "string", "int" or "float" as its argument.
//
// A file with problems is refused whole; each problem names its JSON path
// ("curves[0].keys[1]: ...") and the asset database adds the file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

class Transform;

enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    LocalEulerAnglesX,
    LocalEulerAnglesY,
    LocalEulerAnglesZ,
};

// "localScale.x" and back; false for an unknown name.
bool parseAnimatedProperty(std::string_view name, AnimatedProperty& out);
std::string_view animatedPropertyName(AnimatedProperty property);

struct AnimationKey {
    float time = 0.0f;
    float value = 0.0f;
};

struct AnimationCurve {
    std::string path;  // relative to the animator's object; "" is the object itself
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    std::vector<AnimationKey> keys;  // at least one, times strictly increasing

    // Linear between keys, held flat outside them.
    float evaluate(float time) const;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    // No argument, or one string, int or float.
    std::variant<std::monostate, std::string, std::int64_t, float> argument;
};

class AnimationClip final : public Asset {
public:
    // nullptr with `error` (the problems joined by "; ") when refused.
    static std::shared_ptr<AnimationClip> parse(std::string_view text, std::string& error);

    // Seconds; always more than 0.
    float length() const { return length_; }
    bool isLooping() const { return loop_; }
    const std::vector<AnimationCurve>& curves() const { return curves_; }
    // Sorted by time; events at one time keep their file order.
    const std::vector<AnimationEvent>& events() const { return events_; }

    // Where a playhead at `time` seconds (any value, growing past the end)
    // samples the clip: wrapped into [0, length) when looping, else held
    // in [0, length].
    float sampleTime(double time) const;

    // For clips made in code.
    void setLength(float seconds) { length_ = seconds > 0.0f ? seconds : length_; }
    void setLooping(bool loop) { loop_ = loop; }
    void addCurve(AnimationCurve curve) { curves_.push_back(std::move(curve)); }
    void addEvent(AnimationEvent event);

private:
    float length_ = 1.0f;
    bool loop_ = false;
    std::vector<AnimationCurve> curves_;
    std::vector<AnimationEvent> events_;
};

}  // namespace arbook::engine
