// The ".controller" content file: an animator's parameters, states (with
// their clips, loaded through the asset database) and transitions, read and
// checked with every problem named by its place in the JSON.
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/anim/anim_file_problems.hpp"
#include "platform/anim/animation_clip.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/core/json_messages.hpp"

namespace arbook::engine {

namespace {

using anim_file::index;
using anim_file::join;
using anim_file::Json;
using anim_file::Problems;
using json_messages::describe;

// Builds one controller in a single pass: parameters, states, defaultState, transitions. The order
// matters, since names are resolved to indices in lists that must already be filled. An entry with
// a problem is not added, yet its usable name is remembered, so that references to it do not raise
// a second message. Reading goes on after a problem to report as many as it can in one load.
class ControllerReader {
public:
    explicit ControllerReader(AssetDatabase* assets) : assets_(assets) {}

    std::shared_ptr<AnimatorController> read(std::string_view text, std::string& error) {
        auto doc = problems_.document(text, "an animator controller ({\"states\": [...], ...})");
        // A text that is no such document goes straight to outcome(), which hands the collected
        // problems to the caller.
        if (doc) readController(*doc);
        return problems_.outcome(controller_, error);
    }

private:
    using Type = AnimatorControllerParameterType;
    using Mode = AnimatorConditionMode;

    void readController(const Json& doc) {
        problems_.knownKeys(doc, "", {"parameters", "defaultState", "states", "transitions"});
        if (const Json* parameters = problems_.array(doc, "", "parameters", "parameters"))
            for (std::size_t i = 0; i < parameters->size(); ++i)
                readParameter((*parameters)[i], index("parameters", i));
        const Json* states = problems_.array(doc, "", "states", "states");
        // array() returns null for a missing key as well, so this required list needs a check of
        // its own; parameters and transitions may be left out.
        if (!doc.contains("states")) problems_.add("", "a controller needs \"states\": [...]");
        if (states && states->empty()) problems_.add("states", "a controller needs at least one state");
        if (states)
            for (std::size_t i = 0; i < states->size(); ++i) readState((*states)[i], index("states", i));
        // Read after the states because it is stored as an index. Without the key the controller
        // keeps 0, the first state.
        if (auto initial = doc.find("defaultState"); initial != doc.end()) {
            std::string name;
            if (problems_.name(doc, "", "defaultState", name)) {
                // A name found in stateNames_ but not in the controller belongs to a state refused
                // above, whose own problem is already reported.
                if (auto found = controller_->findState(name))
                    controller_->setDefaultState(*found);
                else if (!stateNames_.count(name))
                    problems_.add("defaultState", "unknown state " + inQuotes(name) + knownStates());
            }
        }
        if (const Json* transitions = problems_.array(doc, "", "transitions", "transitions"))
            for (std::size_t i = 0; i < transitions->size(); ++i)
                readTransition((*transitions)[i], index("transitions", i));
    }

    std::string knownStates() const {
        std::string list;
        // Goes through stateOrder_ because the map would sort the names: states written as Run,
        // Idle are listed in that order. Without a single usable name the result is empty and the
        // message ends after the unknown name.
        for (const std::string& n : stateOrder_) list += (list.empty() ? "" : ", ") + inQuotes(n);
        return list.empty() ? "" : "; states: " + list;
    }

    void readParameter(const Json& j, const std::string& place) {
        if (!problems_.object(j, place, "a parameter ({\"name\": ..., \"type\": ...})")) return;
        problems_.knownKeys(j, place, {"name", "type", "default"});
        AnimatorControllerParameter parameter;
        // A problem turns `ok` false without leaving, so the type and the default are still
        // checked and reported in the same load.
        bool ok = problems_.name(j, place, "name", parameter.name);
        // emplace leaves an existing entry alone, so the lookup below still gives the place of the
        // first use. The name is recorded even if the type then proves wrong.
        if (ok && !parameterPlaces_.emplace(parameter.name, join(place, "name")).second) {
            problems_.add(join(place, "name"), inQuotes(parameter.name) + " is already used at " +
                                                   parameterPlaces_[parameter.name]);
            ok = false;
        }
        auto type = j.find("type");
        // A missing type and one that is not a string both end in the last branch, where the
        // message tells them apart: a missing key is placed at the parameter, a wrong value at its
        // type.
        const std::string typeText = type != j.end() && type->is_string() ? type->get<std::string>() : "";
        if (typeText == "Float")
            parameter.type = Type::Float;
        else if (typeText == "Int")
            parameter.type = Type::Int;
        else if (typeText == "Bool")
            parameter.type = Type::Bool;
        else if (typeText == "Trigger")
            parameter.type = Type::Trigger;
        else {
            problems_.add(type == j.end() ? place : join(place, "type"),
                          type == j.end() ? "needs a \"type\" (Float, Int, Bool or Trigger)"
                                          : "expected Float, Int, Bool or Trigger, found " + describe(*type));
            // Without a type there is no way to check the default, so this parameter ends here.
            return;
        }
        if (auto value = j.find("default"); value != j.end()) {
            const std::string at = join(place, "default");
            switch (parameter.type) {
                case Type::Float:
                    // The call stands to the left of `&& ok` so that it runs, and reports, even
                    // when `ok` is already false.
                    ok = problems_.number(j, place, "default", parameter.defaultFloat) && ok;
                    break;
                case Type::Int:
                    // The range is tested in 64 bits before narrowing: 3000000000 is refused and
                    // not wrapped to a negative int.
                    if (value->is_number_integer() &&
                        value->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                        value->get<std::int64_t>() <= std::numeric_limits<int>::max())
                        parameter.defaultInt = value->get<int>();
                    else {
                        problems_.add(at, "expected a whole number, found " + describe(*value));
                        ok = false;
                    }
                    break;
                case Type::Bool:
                    ok = problems_.boolean(j, place, "default", parameter.defaultBool) && ok;
                    break;
                case Type::Trigger:
                    // An explicit false says the same as no default and passes; true or any other
                    // value is refused.
                    if (value->is_boolean() && !value->get<bool>()) break;
                    problems_.add(at, "a trigger has no default: it starts unset");
                    ok = false;
                    break;
            }
        }
        // Indices count the parameters kept, not places in the file: if parameters[0] is refused,
        // parameters[1] gets index 0. That shift reaches no one, since a file with a problem
        // yields no controller.
        if (ok) controller_->addParameter(std::move(parameter));
    }

    void readState(const Json& j, const std::string& place) {
        if (!problems_.object(j, place, "a state ({\"name\": ..., \"clip\": ...})")) return;
        problems_.knownKeys(j, place, {"name", "clip", "speed", "timeParameter"});
        AnimatorState state;
        bool ok = problems_.name(j, place, "name", state.name);
        // Refused before it is recorded in stateNames_. As a `from` this name stands for anyState,
        // so a state called that could not be told apart from it.
        if (ok && state.name == AnimatorController::anyStateName) {
            problems_.add(join(place, "name"), "\"Any State\" is the name transitions use for every state");
            ok = false;
        } else if (ok && !stateNames_.emplace(state.name, join(place, "name")).second) {
            problems_.add(join(place, "name"),
                          inQuotes(state.name) + " is already used at " + stateNames_[state.name]);
            ok = false;
        } else if (ok) {
            // Only the first use of a name is listed, so knownStates() does not repeat it. A state
            // refused below, for its clip for example, stays in the list.
            stateOrder_.push_back(state.name);
        }
        if (auto clip = j.find("clip"); clip != j.end() && !clip->is_null()) {
            const std::string at = join(place, "clip");
            // Only clip files: a state naming its own controller would load it again without end.
            if (!clip->is_string() ||
                std::filesystem::path(clip->get<std::string>()).extension() != ".anim") {
                problems_.add(at, "expected a \".anim\" content path or null, found " + describe(*clip));
                ok = false;
            } else if (!assets_) {
                problems_.add(at, "no asset database to load clips from");
                ok = false;
            } else {
                std::string why;
                // The load gives its own reason, which is reported under this state's place, so a
                // fault in a clip file can be traced to the state that names it.
                state.clip = assets_->load<AnimationClip>(clip->get<std::string>(), why);
                if (!state.clip) {
                    problems_.add(at, why);
                    ok = false;
                }
            }
        }
        ok = problems_.number(j, place, "speed", state.speed) && ok;
        if (auto time = j.find("timeParameter"); time != j.end() && !time->is_null()) {
            const std::string at = join(place, "timeParameter");
            // A value that is not a string counts as not found; the message below then says which
            // of the two it was.
            auto found =
                time->is_string() ? controller_->findParameter(time->get<std::string>()) : std::nullopt;
            if (!found) {
                problems_.add(
                    at, (time->is_string() ? "unknown parameter " + inQuotes(time->get<std::string>())
                                           : "expected a Float parameter's name, found " + describe(*time)));
                ok = false;
            } else if (controller_->parameters()[*found].type != Type::Float) {
                // Animator takes the time from the parameter's float value, which setting an Int,
                // a Bool or a Trigger does not change, so a state driven by one of those would
                // stand still.
                problems_.add(at, inQuotes(time->get<std::string>()) + " is a " +
                                      std::string(parameterTypeName(controller_->parameters()[*found].type)) +
                                      " parameter; a time parameter is a Float");
                ok = false;
            } else {
                state.timeParameter = *found;
            }
        }
        if (ok) controller_->addState(std::move(state));
    }

    // A state index, AnimatorTransition::anyState when allowed, or nullopt.
    std::optional<int> stateIndex(const Json& j, const std::string& place, const char* key, bool anyAllowed) {
        std::string name;
        if (!problems_.name(j, place, key, name)) return std::nullopt;
        // Tested before the lookup. For `to` it is not allowed, and the name goes on to be
        // reported as an unknown state, since no state can carry it.
        if (anyAllowed && name == AnimatorController::anyStateName) return AnimatorTransition::anyState;
        if (auto found = controller_->findState(name)) return found;
        // A state with problems of its own is reported there, not again here.
        if (!stateNames_.count(name))
            problems_.add(join(place, key), "unknown state " + inQuotes(name) + knownStates() +
                                                (anyAllowed ? " or \"Any State\"" : ""));
        return std::nullopt;
    }

    void readTransition(const Json& j, const std::string& place) {
        if (!problems_.object(j, place, "a transition ({\"from\": ..., \"to\": ..., \"conditions\": [...]})"))
            return;
        problems_.knownKeys(
            j, place,
            {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"});
        AnimatorTransition transition;
        // Both ends are looked up before either is judged, so a bad `from` does not hide a bad
        // `to`.
        auto from = stateIndex(j, place, "from", true);
        auto to = stateIndex(j, place, "to", false);
        bool ok = from && to;
        if (ok) {
            transition.from = *from;
            transition.to = *to;
        }
        // Keys left out keep the defaults of AnimatorTransition: no exit time, exitTime 1,
        // duration 0, canTransitionToSelf true.
        ok = problems_.boolean(j, place, "hasExitTime", transition.hasExitTime) && ok;
        ok = problems_.number(j, place, "exitTime", transition.exitTime, 0.0f) && ok;
        ok = problems_.number(j, place, "duration", transition.duration, 0.0f) && ok;
        ok = problems_.boolean(j, place, "canTransitionToSelf", transition.canTransitionToSelf) && ok;
        // Null means either a missing list or a value of another kind. Only the second fails the
        // transition, as an exit time alone is enough. A failed condition does not end the loop,
        // so the ones after it are checked too.
        if (const Json* conditions = problems_.array(j, place, "conditions", "conditions")) {
            for (std::size_t i = 0; i < conditions->size(); ++i) {
                AnimatorCondition condition;
                if (readCondition((*conditions)[i], index(join(place, "conditions"), i), condition))
                    transition.conditions.push_back(condition);
                else
                    ok = false;
            }
        } else if (j.contains("conditions")) {
            ok = false;
        }
        // Asked only while `ok` holds: after a refused condition the list may be empty for that
        // reason alone, and this message would mislead. Without the rule, conditionsHold() would
        // accept the empty list and the transition would be taken as soon as its `from` matched.
        if (ok && transition.conditions.empty() && !transition.hasExitTime) {
            problems_.add(place, "a transition needs a condition or \"hasExitTime\": true");
            ok = false;
        }
        if (ok) controller_->addTransition(std::move(transition));
    }

    // Stops at its first problem, unlike the readers above, because each step needs the one
    // before: the parameter gives the type, and the type decides which modes and thresholds are
    // allowed. On false `condition` may be partly filled, and the caller drops it.
    bool readCondition(const Json& j, const std::string& place, AnimatorCondition& condition) {
        if (!problems_.object(j, place, "a condition ({\"parameter\": ..., \"mode\": ...})")) return false;
        problems_.knownKeys(j, place, {"parameter", "mode", "threshold"});
        std::string name;
        if (!problems_.name(j, place, "parameter", name)) return false;
        auto found = controller_->findParameter(name);
        if (!found) {
            // A name with a recorded place belongs to a parameter that was refused and reported
            // there, so only a name that is nowhere in the file is called unknown.
            if (!parameterPlaces_.count(name))
                problems_.add(join(place, "parameter"), "unknown parameter " + inQuotes(name));
            return false;
        }
        condition.parameter = *found;
        const Type type = controller_->parameters()[*found].type;
        auto mode = j.find("mode");
        const std::string modeText = mode != j.end() && mode->is_string() ? mode->get<std::string>() : "";
        static const std::map<std::string, Mode, std::less<>> modes{
            {"If", Mode::If},     {"IfNot", Mode::IfNot},   {"Greater", Mode::Greater},
            {"Less", Mode::Less}, {"Equals", Mode::Equals}, {"NotEquals", Mode::NotEquals}};
        const bool flagType = type == Type::Bool || type == Type::Trigger;
        const char* allowed = flagType ? "If or IfNot" : "Greater, Less, Equals or NotEquals";
        auto known = modes.find(modeText);
        // Asked before the lookup result is used, so that a missing mode is told apart from one
        // that is not known.
        if (mode == j.end()) {
            problems_.add(place, std::string("needs a \"mode\" (") + allowed + ")");
            return false;
        }
        const bool flagMode =
            known != modes.end() && (known->second == Mode::If || known->second == Mode::IfNot);
        // The kind of mode and the kind of parameter have to agree: Greater on a Bool gives
        // flagMode false against flagType true, If on a Float the reverse, and both are refused.
        if (known == modes.end() || flagMode != flagType) {
            problems_.add(join(place, "mode"), std::string("a ") + std::string(parameterTypeName(type)) +
                                                   " parameter takes " + allowed + ", found " +
                                                   describe(*mode));
            return false;
        }
        // IfNot passes the check above, since a Trigger counts as a flag. It is refused
        // separately: a trigger rests unset, so such a condition would hold whenever nobody has
        // set it.
        if (type == Type::Trigger && known->second == Mode::IfNot) {
            problems_.add(join(place, "mode"), "a Trigger parameter takes If, found " + describe(*mode));
            return false;
        }
        condition.mode = known->second;
        auto threshold = j.find("threshold");
        // Refused and not ignored, as If and IfNot read only the flag and a threshold would have
        // no effect.
        if (flagType) {
            if (threshold != j.end()) {
                problems_.add(join(place, "threshold"), std::string("a ") +
                                                            std::string(parameterTypeName(type)) +
                                                            " condition takes no threshold");
                return false;
            }
            return true;
        }
        if (threshold == j.end()) {
            problems_.add(place, "needs a \"threshold\"");
            return false;
        }
        // For Equals and NotEquals, conditionsHold() cuts an Int's threshold to a whole number;
        // 2.5 would match 2 there, so it is refused here.
        if (type == Type::Int && !threshold->is_number_integer()) {
            problems_.add(join(place, "threshold"),
                          "an Int condition needs a whole number, found " + describe(*threshold));
            return false;
        }
        // Both types store the threshold as a float; for Equals on an Int it is turned back into
        // an int when tested.
        return problems_.number(j, place, "threshold", condition.threshold);
    }

    // Borrowed for one parse, and may be null: then only states without a clip are accepted.
    AssetDatabase* assets_;
    Problems problems_;
    // Filled while problems are still being collected, so it may be incomplete until outcome() has
    // decided.
    std::shared_ptr<AnimatorController> controller_ = std::make_shared<AnimatorController>();
    // Maps a name to the JSON place of its first use, refused entries included. That separates a
    // refused name from an unknown one; stateNames_ does the same for states.
    std::map<std::string, std::string> parameterPlaces_;
    std::map<std::string, std::string> stateNames_;
    std::vector<std::string> stateOrder_;
};

std::shared_ptr<Asset> loadController(const AssetLoadContext& context, std::string_view bytes,
                                      std::string& error) {
    // Clips are loaded through the same database while it is still loading this controller, so the
    // loads nest.
    return AnimatorController::parse(bytes, context.database, error);
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::parse(std::string_view text, AssetDatabase* assets,
                                                              std::string& error) {
    // Each call gets a new reader, because the problems, the recorded names and the half-built
    // controller live in its members and must not carry over to the next file.
    return ControllerReader(assets).read(text, error);
}

ARBOOK_REGISTER_ASSET_LOADER(".controller", &loadController);

}  // namespace arbook::engine
