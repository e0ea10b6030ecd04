#pragma once
// An animator controller: named parameters, states that play clips, and the
// transitions between them. It is shared content; each Animator keeps its own
// parameter values and current state.
//
// A ".controller" content file holds JSON (docs/animation.md):
//
//   {"parameters": [{"name": "Start", "type": "Bool", "default": false}, {"name": "Reset", "type":
//   "Trigger"}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": null},
//               {"name": "Run", "clip": "anim/run.anim", "speed": 1},
//               {"name": "Scrub", "clip": "anim/run.anim", "timeParameter": "time"}],
//    "transitions": [
//      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Start", "mode": "If"}]},
//      {"from": "Any State", "to": "Idle", "conditions": [{"parameter": "Reset", "mode": "If"}]},
//      {"from": "Run", "to": "Idle", "hasExitTime": true, "exitTime": 1.0}]}
//
// Parameter types: Float, Int, Bool, Trigger; `default` (not for triggers) is
// 0 / false when left out. States: `clip` a ".anim" content path or null,
// `speed` a multiplier (default 1; negative plays backwards from the end),
// `timeParameter` a Float parameter whose value is the state's normalised
// time (the state then does not play by itself). `defaultState` defaults to
// the first state. Transitions: `from` a state or "Any State"; `conditions`
// all must hold; modes If / IfNot for Bool and Trigger, Greater / Less /
// Equals / NotEquals with a `threshold` for Float and Int (a whole number for
// Int); `hasExitTime` with `exitTime` (normalised, default 1); `duration`
// (seconds, accepted and ignored: switching is instant);
// `canTransitionToSelf` (default true, used by "Any State" transitions). A
// transition needs at least one condition or an exit time.
//
// A file with problems is refused whole; each problem names its JSON path
// ("transitions[2].conditions[0].parameter: ...") and the asset database
// adds the file. Clip files are loaded (and checked) with the controller.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.hpp"
#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
std::string_view parameterTypeName(AnimatorControllerParameterType type);

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };
std::string_view conditionModeName(AnimatorConditionMode mode);

struct AnimatorCondition {
    int parameter = 0;  // index into parameters()
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // null: the state plays nothing
    float speed = 1.0f;
    int timeParameter = -1;  // index of a Float parameter, or -1

    // Seconds of one pass; a state without a clip counts 1 s, so exit times
    // work on it.
    float length() const { return clip ? clip->length() : 1.0f; }
};

struct AnimatorTransition {
    static constexpr int anyState = -1;
    int from = anyState;  // state index, or anyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    bool canTransitionToSelf = true;
};

class AnimatorController final : public Asset {
public:
    static constexpr std::string_view anyStateName = "Any State";

    // Clip paths load through `assets` (without one, a state naming a clip is
    // refused). nullptr with `error` (the problems joined by "; ").
    static std::shared_ptr<AnimatorController> parse(std::string_view text, AssetDatabase* assets,
                                                     std::string& error);

    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }

    std::optional<int> findParameter(std::string_view name) const;
    std::optional<int> findState(std::string_view name) const;

    // For controllers made in code; indices as above, unchecked.
    int addParameter(AnimatorControllerParameter parameter);
    int addState(AnimatorState state);
    void addTransition(AnimatorTransition transition) { transitions_.push_back(std::move(transition)); }
    void setDefaultState(int index) { defaultState_ = index; }

private:
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    int defaultState_ = 0;
};

}  // namespace arbook::engine
