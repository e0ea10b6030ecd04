// The ".anim" and ".controller" content files: JSON read and checked here,
// the one place of the module that includes the JSON library.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/anim/animation_clip.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/core/json_messages.hpp"

namespace arbook::engine {

namespace {

using Json = nlohmann::json;

using json_messages::describe;
using json_messages::parseReason;
using json_messages::position;

std::string join(const std::string& place, const std::string& key) {
    return place.empty() ? key : place + "." + key;
}
// Indexes count from 0: index("curves[2].keys", 0) gives "curves[2].keys[0]", the third curve's
// first key.
std::string index(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }

bool isFiniteNumber(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// Collects problems, each "place: message", and reads the small shapes both
// files share.
class Problems {
public:
    // Recording a problem does not stop the read: callers carry on where they can, and a list that
    // is not empty makes read() return null at the end.
    void add(const std::string& place, const std::string& message) {
        list_.push_back(place.empty() ? message : place + ": " + message);
    }
    bool empty() const { return list_.empty(); }
    std::string joined() const {
        std::string text;
        for (const std::string& p : list_) text += (text.empty() ? "" : "; ") + p;
        return text;
    }

    // Nothing but a JSON object comes out of here, which lets readClip() and readController() look
    // up keys without testing the document again. An empty result means a problem was added.
    std::optional<Json> document(std::string_view text, const char* expected) {
        Json doc;
        try {
            doc = Json::parse(text.begin(), text.end());
        } catch (const Json::parse_error& e) {
            add(position(text, e.byte), "malformed JSON: " + parseReason(e.what()));
            return std::nullopt;
        } catch (const Json::exception& e) {
            // Reached for library errors without a byte offset, such as 1e999 overflowing a
            // double, so failurePlace() is asked for the place instead.
            add(json_messages::failurePlace(text, e), "malformed JSON: " + parseReason(e.what()));
            return std::nullopt;
        }
        if (!doc.is_object()) {
            add("", std::string("expected ") + expected + ", found " + describe(doc));
            return std::nullopt;
        }
        return doc;
    }

    // False when `object` is not an object (reported).
    bool object(const Json& j, const std::string& place, const char* expected) {
        if (j.is_object()) return true;
        add(place, std::string("expected ") + expected + ", found " + describe(j));
        return false;
    }

    // A misspelt key such as "lop" would otherwise be passed over and the default used in silence;
    // as a problem it fails the whole file. The other keys are still read.
    void knownKeys(const Json& object, const std::string& place, std::initializer_list<const char*> known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
                continue;
            std::string list;
            for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
            add(join(place, it.key()), "unknown key " + inQuotes(it.key()) + "; known keys: " + list);
        }
    }

    // An array member, or null when absent (or not an array: reported).
    const Json* array(const Json& object, const std::string& place, const char* key, const char* what) {
        auto it = object.find(key);
        // Absence is not a problem at this level: callers that require the array, or must tell
        // absent from malformed, test contains() themselves.
        if (it == object.end()) return nullptr;
        if (!it->is_array()) {
            add(join(place, key), std::string("expected an array of ") + what + ", found " + describe(*it));
            return nullptr;
        }
        return &*it;
    }

    // Returns whether the member is acceptable. An absent key is, and leaves `out` as the caller
    // set it, which is how defaults survive.
    bool boolean(const Json& object, const std::string& place, const char* key, bool& out) {
        auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_boolean()) {
            add(join(place, key), "expected true or false, found " + describe(*it));
            return false;
        }
        out = it->get<bool>();
        return true;
    }

    // A finite number no less than `least` (when given).
    bool number(const Json& object, const std::string& place, const char* key, float& out,
                std::optional<float> least = std::nullopt) {
        auto it = object.find(key);
        if (it == object.end()) return true;
        const bool fits =
            isFiniteNumber(*it) && std::abs(it->get<double>()) <= std::numeric_limits<float>::max();
        // The lower bound is inclusive and compared before narrowing: with a least of 0, 0 passes
        // and -1e-50 is refused, though as a float it would become zero.
        if (!fits || (least && it->get<double>() < *least)) {
            add(join(place, key), std::string(least ? "expected a number of at least " + Json(*least).dump()
                                                    : "expected a number") +
                                      ", found " + describe(*it));
            return false;
        }
        out = it->get<float>();
        return true;
    }

    // The key is required, and an empty string is refused like a wrong type. A missing key is
    // reported at its owner, since there is no member to point to.
    bool name(const Json& object, const std::string& place, const char* key, std::string& out) {
        auto it = object.find(key);
        if (it == object.end()) {
            add(place, std::string("needs a ") + inQuotes(key));
            return false;
        }
        if (!it->is_string() || it->get<std::string>().empty()) {
            add(join(place, key), "expected a non-empty string, found " + describe(*it));
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

private:
    std::vector<std::string> list_;
};

// ---- clips

class ClipReader {
public:
    // Serves one text: the members below pile up during the walk and are not reset, so parse()
    // makes a new reader per call. `error` is written only on failure.
    std::shared_ptr<AnimationClip> read(std::string_view text, std::string& error) {
        auto doc = problems_.document(text, "an animation clip ({\"length\": ..., \"curves\": [...]})");
        if (doc) readClip(*doc);
        if (!problems_.empty()) {
            error = problems_.joined();
            return nullptr;
        }
        return clip_;
    }

private:
    // Curves and events are read before the length is settled, because a clip without "length"
    // takes it from its latest key or event.
    void readClip(const Json& doc) {
        problems_.knownKeys(doc, "", {"length", "loop", "curves", "events"});
        float length = 0.0f;
        const bool hasLength = doc.contains("length");
        // number() has an inclusive bound, so "greater than 0" is tested here. If number() fails
        // it has reported already, and the && keeps a second complaint away.
        if (hasLength && problems_.number(doc, "", "length", length) && length <= 0.0f)
            problems_.add("length", "expected a positive number of seconds, found " + doc["length"].dump());
        bool loop = false;
        problems_.boolean(doc, "", "loop", loop);
        clip_->setLooping(loop);

        if (const Json* curves = problems_.array(doc, "", "curves", "curves"))
            for (std::size_t i = 0; i < curves->size(); ++i) readCurve((*curves)[i], index("curves", i));
        if (const Json* events = problems_.array(doc, "", "events", "events"))
            for (std::size_t i = 0; i < events->size(); ++i) readEvent((*events)[i], index("events", i));

        // With keys at 0 and 1.5 and an event at 2, latest_ is 2 and so is the length. A lone key
        // at 0 gives no positive length and is reported.
        if (!hasLength) {
            length = latest_;
            if (length <= 0.0f)
                problems_.add("", "a clip needs a positive \"length\" (or keys or events after 0)");
        }
        // A length of 0 or less has been reported on each path to here; going on would add a
        // pointless complaint for every time after 0.
        if (length <= 0.0f) return;
        clip_->setLength(length);
        // Times past the end are checked once the length is known.
        for (const auto& [place, time] : timed_)
            if (time > length)
                problems_.add(
                    place, "time " + Json(time).dump() + " is past the clip's length " + Json(length).dump());
    }

    void readCurve(const Json& j, const std::string& place) {
        if (!problems_.object(j, place,
                              "a curve ({\"path\": ..., \"property\": ..., \"keys\": [[time, value], ...]})"))
            return;
        problems_.knownKeys(j, place, {"path", "property", "keys"});
        AnimationCurve curve;
        bool ok = true;
        if (auto path = j.find("path"); path != j.end()) {
            if (path->is_string())
                curve.path = path->get<std::string>();
            else if (!path->is_null()) {
                problems_.add(
                    join(place, "path"),
                    "expected a child path (\"\" for the animator's object), found " + describe(*path));
                ok = false;
            }
        }
        auto property = j.find("property");
        if (property == j.end()) {
            problems_.add(place, "needs a \"property\"");
            ok = false;
        } else if (!property->is_string() ||
                   !parseAnimatedProperty(property->get<std::string>(), curve.property)) {
            problems_.add(
                join(place, "property"),
                "expected one of localPosition.x/y/z, localScale.x/y/z, localEulerAngles.x/y/z, found " +
                    describe(*property));
            ok = false;
        }
        // An empty array is refused along with a wrong type, so a curve that is added has at least
        // one key. Each choice tests end() first because *keys may not be read when the key is
        // absent.
        auto keys = j.find("keys");
        if (keys == j.end() || !keys->is_array() || keys->empty()) {
            problems_.add(keys == j.end() ? place : join(place, "keys"),
                          keys == j.end()
                              ? "needs \"keys\": [[time, value], ...]"
                              : "expected one or more [time, value] keys, found " + describe(*keys));
            ok = false;
        } else {
            for (std::size_t k = 0; k < keys->size(); ++k) {
                const Json& key = (*keys)[k];
                const std::string at = index(join(place, "keys"), k);
                // The order matters: the elements are looked at only once the value is known to be
                // an array of two, since reading past a const array's end is undefined.
                if (!key.is_array() || key.size() != 2 || !isFiniteNumber(key[0]) ||
                    !isFiniteNumber(key[1])) {
                    problems_.add(
                        at, "expected [time, value], found " + (key.is_array() ? key.dump() : describe(key)));
                    ok = false;
                    continue;
                }
                // Times are narrowed to float before they are compared, so 1.0 and 1.00000001
                // become equal and count as not increasing.
                const AnimationKey parsed{key[0].get<float>(), key[1].get<float>()};
                if (parsed.time < 0.0f) {
                    problems_.add(at, "a key's time may not be negative, found " + key[0].dump());
                    ok = false;
                    continue;
                }
                // Compared with the last accepted key: for times 0, 2, 1, 3 the 1 is reported as
                // coming after 2, then 3 is measured against 2 and passes. The curve is still
                // dropped. Strict order also rules out two keys at one time.
                if (!curve.keys.empty() && parsed.time <= curve.keys.back().time) {
                    problems_.add(at, "key times must increase, found " + key[0].dump() + " after " +
                                          Json(curve.keys.back().time).dump());
                    ok = false;
                    continue;
                }
                curve.keys.push_back(parsed);
                // Noted even if the curve is dropped later, so its times still count towards
                // latest_ and are still held against the length.
                timed_.emplace_back(at, parsed.time);
                latest_ = std::max(latest_, parsed.time);
            }
        }
        // Leaving before the id is stored means a faulty curve does not make a later, correct one
        // for the same property look like a duplicate.
        if (!ok) return;
        // The newline keeps path and property apart in one map key, so the pair is compared as a
        // whole.
        const std::string id = curve.path + "\n" + std::string(animatedPropertyName(curve.property));
        // emplace() does not replace an existing entry, so earlier->second is the place of the
        // first curve with this id.
        if (auto [earlier, added] = curveIds_.emplace(id, place); !added) {
            problems_.add(place, "the curve for " + inQuotes(curve.path) + " " +
                                     std::string(animatedPropertyName(curve.property)) +
                                     " is already given at " + earlier->second);
            return;
        }
        clip_->addCurve(std::move(curve));
    }

    void readEvent(const Json& j, const std::string& place) {
        if (!problems_.object(j, place, "an event ({\"time\": ..., \"function\": ...})")) return;
        problems_.knownKeys(j, place, {"time", "function", "string", "int", "float"});
        AnimationEvent event;
        bool ok = problems_.name(j, place, "function", event.functionName);
        // number() accepts an absent key, so the missing "time" has to be caught first.
        if (!j.contains("time")) {
            problems_.add(place, "needs a \"time\"");
            ok = false;
        } else if (problems_.number(j, place, "time", event.time, 0.0f)) {
            timed_.emplace_back(join(place, "time"), event.time);
            latest_ = std::max(latest_, event.time);
        } else {
            ok = false;
        }
        // Counts the argument keys present, well formed or not. event.argument is a single member,
        // so with two of them the later would overwrite the earlier; the count turns that into a
        // problem.
        int arguments = 0;
        if (auto s = j.find("string"); s != j.end()) {
            ++arguments;
            if (s->is_string())
                event.argument = s->get<std::string>();
            else {
                problems_.add(join(place, "string"), "expected a string, found " + describe(*s));
                ok = false;
            }
        }
        if (auto i = j.find("int"); i != j.end()) {
            ++arguments;
            // A number written with a decimal point is not an integer to the JSON library, so 3 is
            // taken and 3.0 refused.
            if (i->is_number_integer())
                event.argument = i->get<std::int64_t>();
            else {
                problems_.add(join(place, "int"), "expected a whole number, found " + describe(*i));
                ok = false;
            }
        }
        if (j.contains("float")) {
            ++arguments;
            float value = 0.0f;
            if (problems_.number(j, place, "float", value))
                event.argument = value;
            else
                ok = false;
        }
        if (arguments > 1) {
            problems_.add(place, "an event takes at most one of \"string\", \"int\" and \"float\"");
            ok = false;
        }
        if (ok) clip_->addEvent(std::move(event));
    }

    Problems problems_;
    std::shared_ptr<AnimationClip> clip_ = std::make_shared<AnimationClip>();
    // Place and time of each accepted key and event time, kept until the length is known.
    std::vector<std::pair<std::string, float>> timed_;
    std::map<std::string, std::string> curveIds_;
    // Largest time seen; starting at 0 makes a clip without later keys or events fail when it has
    // no "length".
    float latest_ = 0.0f;
};

// ---- controllers

class ControllerReader {
public:
    // The database is not owned and may be null; a controller can then still be read as long as no
    // state names a clip.
    explicit ControllerReader(AssetDatabase* assets) : assets_(assets) {}

    std::shared_ptr<AnimatorController> read(std::string_view text, std::string& error) {
        auto doc = problems_.document(text, "an animator controller ({\"states\": [...], ...})");
        if (doc) readController(*doc);
        if (!problems_.empty()) {
            error = problems_.joined();
            return nullptr;
        }
        return controller_;
    }

private:
    using Type = AnimatorControllerParameterType;
    using Mode = AnimatorConditionMode;

    // The order is needed: states look up "timeParameter" among the parameters, and "defaultState"
    // and the transitions look up states, so each part must be in controller_ before the next
    // refers to it.
    void readController(const Json& doc) {
        problems_.knownKeys(doc, "", {"parameters", "defaultState", "states", "transitions"});
        if (const Json* parameters = problems_.array(doc, "", "parameters", "parameters"))
            for (std::size_t i = 0; i < parameters->size(); ++i)
                readParameter((*parameters)[i], index("parameters", i));
        const Json* states = problems_.array(doc, "", "states", "states");
        // array() says nothing about an absent key, so the required "states" is tested separately;
        // a value of the wrong type gets array()'s complaint only.
        if (!doc.contains("states")) problems_.add("", "a controller needs \"states\": [...]");
        if (states && states->empty()) problems_.add("states", "a controller needs at least one state");
        if (states)
            for (std::size_t i = 0; i < states->size(); ++i) readState((*states)[i], index("states", i));
        if (auto initial = doc.find("defaultState"); initial != doc.end()) {
            std::string name;
            if (problems_.name(doc, "", "defaultState", name)) {
                // Three cases: a state that was added becomes the default; a name in stateNames_
                // without a state belongs to one already reported, so nothing more is said;
                // otherwise the name is unknown.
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

    // Lists names in file order, including states refused for other faults. Without names it
    // returns "", so that the message has no bare "; states: " at its end.
    std::string knownStates() const {
        std::string list;
        for (const std::string& n : stateOrder_) list += (list.empty() ? "" : ", ") + inQuotes(n);
        return list.empty() ? "" : "; states: " + list;
    }

    void readParameter(const Json& j, const std::string& place) {
        if (!problems_.object(j, place, "a parameter ({\"name\": ..., \"type\": ...})")) return;
        problems_.knownKeys(j, place, {"name", "type", "default"});
        AnimatorControllerParameter parameter;
        bool ok = problems_.name(j, place, "name", parameter.name);
        // The name is taken even if the type or default proves wrong below, which lets
        // readCondition() tell a faulty parameter from an unknown one. emplace() keeps the first
        // place, the one the message names.
        if (ok && !parameterPlaces_.emplace(parameter.name, join(place, "name")).second) {
            problems_.add(join(place, "name"), inQuotes(parameter.name) + " is already used at " +
                                                   parameterPlaces_[parameter.name]);
            ok = false;
        }
        auto type = j.find("type");
        // A missing or non-string type becomes "", matches none of the four names and ends in the
        // last branch.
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
            return;
        }
        if (auto value = j.find("default"); value != j.end()) {
            const std::string at = join(place, "default");
            switch (parameter.type) {
                case Type::Float:
                    // The check stands left of && so that it runs, and reports, even when ok is
                    // already false.
                    ok = problems_.number(j, place, "default", parameter.defaultFloat) && ok;
                    break;
                case Type::Int:
                    // The bounds are tested as 64-bit values before narrowing: 3000000000 is a
                    // whole number but does not fit a 32-bit int.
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
                    // false is let through because it agrees with a trigger starting unset; true
                    // is refused.
                    if (value->is_boolean() && !value->get<bool>()) break;
                    problems_.add(at, "a trigger has no default: it starts unset");
                    ok = false;
                    break;
            }
        }
        if (ok) controller_->addParameter(std::move(parameter));
    }

    void readState(const Json& j, const std::string& place) {
        if (!problems_.object(j, place, "a state ({\"name\": ..., \"clip\": ...})")) return;
        problems_.knownKeys(j, place, {"name", "clip", "speed", "timeParameter"});
        AnimatorState state;
        bool ok = problems_.name(j, place, "name", state.name);
        // stateIndex() gives this name its special meaning before it looks for states, so a real
        // state called so could not be the start of a transition.
        if (ok && state.name == AnimatorController::anyStateName) {
            problems_.add(join(place, "name"), "\"Any State\" is the name transitions use for every state");
            ok = false;
        } else if (ok && !stateNames_.emplace(state.name, join(place, "name")).second) {
            problems_.add(join(place, "name"),
                          inQuotes(state.name) + " is already used at " + stateNames_[state.name]);
            ok = false;
        } else if (ok) {
            // Recorded before the clip, speed and time parameter are checked, so a state that
            // fails those is still known by name.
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
                state.clip = assets_->load<AnimationClip>(clip->get<std::string>(), why);
                if (!state.clip) {
                    // The reason given by the load is passed on at this state's place, so the
                    // message shows which state asked for the clip.
                    problems_.add(at, why);
                    ok = false;
                }
            }
        }
        // No lower bound is given, so zero and negative speeds are accepted.
        ok = problems_.number(j, place, "speed", state.speed) && ok;
        if (auto time = j.find("timeParameter"); time != j.end() && !time->is_null()) {
            const std::string at = join(place, "timeParameter");
            auto found =
                time->is_string() ? controller_->findParameter(time->get<std::string>()) : std::nullopt;
            if (!found) {
                problems_.add(
                    at, (time->is_string() ? "unknown parameter " + inQuotes(time->get<std::string>())
                                           : "expected a Float parameter's name, found " + describe(*time)));
                ok = false;
            } else if (controller_->parameters()[*found].type != Type::Float) {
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
        // Tested before the lookup. For "to" it is not allowed and, as no state can bear this
        // name, it is reported as unknown.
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
        // Both ends are looked up before they are combined, so two wrong names are reported in one
        // run.
        auto from = stateIndex(j, place, "from", true);
        auto to = stateIndex(j, place, "to", false);
        bool ok = from && to;
        if (ok) {
            transition.from = *from;
            transition.to = *to;
        }
        // Absent keys pass and keep AnimatorTransition's defaults; the two numbers may be 0 but
        // not negative.
        ok = problems_.boolean(j, place, "hasExitTime", transition.hasExitTime) && ok;
        ok = problems_.number(j, place, "exitTime", transition.exitTime, 0.0f) && ok;
        ok = problems_.number(j, place, "duration", transition.duration, 0.0f) && ok;
        ok = problems_.boolean(j, place, "canTransitionToSelf", transition.canTransitionToSelf) && ok;
        if (const Json* conditions = problems_.array(j, place, "conditions", "conditions")) {
            for (std::size_t i = 0; i < conditions->size(); ++i) {
                AnimatorCondition condition;
                if (readCondition((*conditions)[i], index(join(place, "conditions"), i), condition))
                    transition.conditions.push_back(condition);
                else
                    ok = false;
            }
        } else if (j.contains("conditions")) {
            // array() returned null for a value of the wrong type; clearing ok also keeps the
            // complaint below from following the one just made.
            ok = false;
        }
        // A transition with neither would have nothing to say when it happens. Asked only when ok
        // holds, since a refused condition also leaves the list short.
        if (ok && transition.conditions.empty() && !transition.hasExitTime) {
            problems_.add(place, "a transition needs a condition or \"hasExitTime\": true");
            ok = false;
        }
        if (ok) controller_->addTransition(std::move(transition));
    }

    // Stops at the first problem because each test rests on the one before: the parameter gives
    // the type, and the type decides which modes fit and whether a threshold belongs.
    bool readCondition(const Json& j, const std::string& place, AnimatorCondition& condition) {
        if (!problems_.object(j, place, "a condition ({\"parameter\": ..., \"mode\": ...})")) return false;
        problems_.knownKeys(j, place, {"parameter", "mode", "threshold"});
        std::string name;
        if (!problems_.name(j, place, "parameter", name)) return false;
        auto found = controller_->findParameter(name);
        if (!found) {
            // Silent when the name was seen in "parameters" but refused, as that was reported
            // there.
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
        if (mode == j.end()) {
            problems_.add(place, std::string("needs a \"mode\" (") + allowed + ")");
            return false;
        }
        const bool flagMode =
            known != modes.end() && (known->second == Mode::If || known->second == Mode::IfNot);
        // A mode must be of the parameter's kind: Greater on a Bool gives flagMode false against
        // flagType true and is refused, and so is If on a Float.
        if (known == modes.end() || flagMode != flagType) {
            problems_.add(join(place, "mode"), std::string("a ") + std::string(parameterTypeName(type)) +
                                                   " parameter takes " + allowed + ", found " +
                                                   describe(*mode));
            return false;
        }
        // IfNot passes the test above for a Trigger too, being a flag mode, so it is ruled out
        // here.
        if (type == Type::Trigger && known->second == Mode::IfNot) {
            problems_.add(join(place, "mode"), "a Trigger parameter takes If, found " + describe(*mode));
            return false;
        }
        condition.mode = known->second;
        auto threshold = j.find("threshold");
        if (flagType) {
            if (threshold != j.end()) {
                problems_.add(join(place, "threshold"), std::string("a ") +
                                                            std::string(parameterTypeName(type)) +
                                                            " condition takes no threshold");
                return false;
            }
            return true;
        }
        // number() would accept the absence and leave the threshold at its default.
        if (threshold == j.end()) {
            problems_.add(place, "needs a \"threshold\"");
            return false;
        }
        // An Int condition takes 2 but not 2.0; number() below then stores it as a float.
        if (type == Type::Int && !threshold->is_number_integer()) {
            problems_.add(join(place, "threshold"),
                          "an Int condition needs a whole number, found " + describe(*threshold));
            return false;
        }
        return problems_.number(j, place, "threshold", condition.threshold);
    }

    AssetDatabase* assets_;
    Problems problems_;
    std::shared_ptr<AnimatorController> controller_ = std::make_shared<AnimatorController>();
    // Name to the place of its first use, entered even for parameters that are refused.
    std::map<std::string, std::string> parameterPlaces_;
    std::map<std::string, std::string> stateNames_;
    // Kept beside the map, which sorts by name, so messages can list states as the file does.
    std::vector<std::string> stateOrder_;
};

// The context is unused since a clip file refers to no other asset.
std::shared_ptr<Asset> loadClip(const AssetLoadContext&, std::string_view bytes, std::string& error) {
    return AnimationClip::parse(bytes, error);
}

// The database is passed on so that states can load their clips while the controller is being
// read.
std::shared_ptr<Asset> loadController(const AssetLoadContext& context, std::string_view bytes,
                                      std::string& error) {
    return AnimatorController::parse(bytes, context.database, error);
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::parse(std::string_view text, std::string& error) {
    return ClipReader().read(text, error);
}

std::shared_ptr<AnimatorController> AnimatorController::parse(std::string_view text, AssetDatabase* assets,
                                                              std::string& error) {
    return ControllerReader(assets).read(text, error);
}

// The same extension readState() demands of a state's "clip".
ARBOOK_REGISTER_ASSET_LOADER(".anim", &loadClip);
ARBOOK_REGISTER_ASSET_LOADER(".controller", &loadController);

}  // namespace arbook::engine
