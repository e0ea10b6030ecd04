// The ".anim" content file: one clip's curves and events, read and checked
// with every problem named by its place in the JSON.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/anim/anim_file_problems.hpp"
#include "platform/anim/animation_clip.hpp"
#include "platform/core/json_messages.hpp"

namespace arbook::engine {

namespace {

using anim_file::index;
using anim_file::isFiniteNumber;
using anim_file::join;
using anim_file::Json;
using anim_file::Problems;
using json_messages::describe;

// A key as a message shows it: a pair by its two values ("[number 0, string
// \"x\"]"), anything else as every reader describes a value, so a long or
// deep array never comes back whole.
std::string describeKey(const Json& key) {
    if (key.is_array() && key.size() == 2) return "[" + describe(key[0]) + ", " + describe(key[1]) + "]";
    return describe(key);
}

// Reads one clip and goes on after a problem, so that one pass can report several. The clip, the
// recorded times and the curves already seen build up across the methods, so a reader serves a
// single file.
class ClipReader {
public:
    std::shared_ptr<AnimationClip> read(std::string_view text, std::string& error) {
        auto doc = problems_.document(text, "an animation clip ({\"length\": ..., \"curves\": [...]})");
        if (doc) readClip(*doc);
        // The clip may be partly filled here; the problems gathered on the way decide whether the
        // caller gets it.
        return problems_.outcome(clip_, error);
    }

private:
    void readClip(const Json& doc) {
        problems_.knownKeys(doc, "", {"length", "loop", "curves", "events"});
        // 0 stands for "no usable length", which the checks further down rely on.
        float length = 0.0f;
        const bool hasLength = doc.contains("length");
        if (hasLength && problems_.number(doc, "", "length", length) && length <= 0.0f)
            problems_.add("length", "expected a positive number of seconds, found " + doc["length"].dump());
        bool loop = false;
        problems_.boolean(doc, "", "loop", loop);
        clip_->setLooping(loop);

        if (const Json* curves = problems_.array(doc, "", "curves", "curves"))
            for (std::size_t i = 0; i < curves->size(); ++i) readCurve((*curves)[i], index("curves", i));
        if (const Json* events = problems_.array(doc, "", "events", "events"))
            for (std::size_t i = 0; i < events->size(); ++i) readEvent((*events)[i], index("events", i));

        // Curves and events must be read before this, since they raise latest_. Keys at 0 and 2
        // with an event at 3 give a length of 3; a lone key at 0 gives none and is a problem.
        if (!hasLength) {
            length = latest_;
            if (length <= 0.0f)
                problems_.add("", "a clip needs a positive \"length\" (or keys or events after 0)");
        }
        // Without a positive length the check below would report each time above 0, so it is
        // skipped.
        if (length <= 0.0f) return;
        // A length taken from latest_ is the largest recorded time, so the loop below can only
        // find problems when the file gives the length itself: with length 2, a key at 2 passes
        // and one at 2.5 is reported.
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
        // Problems clear this flag instead of returning, so a bad path does not hide a bad
        // property or key in the same curve.
        bool ok = true;
        // A missing or null path leaves the empty string, which means the animator's own object.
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
        auto keys = j.find("keys");
        if (keys == j.end() || !keys->is_array() || keys->empty()) {
            // Missing keys are reported at the curve, since they have no place of their own; an
            // empty or mistyped value is reported at "keys".
            problems_.add(keys == j.end() ? place : join(place, "keys"),
                          keys == j.end()
                              ? "needs \"keys\": [[time, value], ...]"
                              : "expected one or more [time, value] keys, found " + describe(*keys));
            ok = false;
        } else {
            for (std::size_t k = 0; k < keys->size(); ++k) {
                const Json& key = (*keys)[k];
                const std::string at = index(join(place, "keys"), k);
                // The array and size tests come first because key[0] and key[1] exist only once
                // they hold.
                if (!key.is_array() || key.size() != 2 || !isFiniteNumber(key[0]) ||
                    !isFiniteNumber(key[1])) {
                    problems_.add(at, "expected [time, value], found " + describeKey(key));
                    ok = false;
                    continue;
                }
                // The checks below use the stored float values, so two times that differ in the
                // file but round to the same float count as not increasing.
                const AnimationKey parsed{key[0].get<float>(), key[1].get<float>()};
                if (parsed.time < 0.0f) {
                    problems_.add(at, "a key's time may not be negative, found " + key[0].dump());
                    ok = false;
                    continue;
                }
                // Compares with the last accepted key, not the previous one in the file: for times
                // 0, 2, 1, 3 only the 1 is reported. Strictly rising times also keep evaluate from
                // dividing by zero.
                if (!curve.keys.empty() && parsed.time <= curve.keys.back().time) {
                    problems_.add(at, "key times must increase, found " + key[0].dump() + " after " +
                                          Json(curve.keys.back().time).dump());
                    ok = false;
                    continue;
                }
                curve.keys.push_back(parsed);
                // Only accepted keys reach this point, so a refused key neither stretches the
                // default length nor gets a second message for being past the end.
                timed_.emplace_back(at, parsed.time);
                latest_ = std::max(latest_, parsed.time);
            }
        }
        // A faulty curve leaves before its id is stored, so a later curve for the same path and
        // property is not called a duplicate of it.
        if (!ok) return;
        // Path and property together identify a curve: "Model" may have both localScale.x and
        // localScale.y, but not localScale.x twice. emplace keeps the first entry, so a third copy
        // is also reported against the first place.
        const std::string id = curve.path + "\n" + std::string(animatedPropertyName(curve.property));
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
        if (!j.contains("time")) {
            problems_.add(place, "needs a \"time\"");
            ok = false;
        } else if (problems_.number(j, place, "time", event.time, 0.0f)) {
            // The time is recorded even when the function name or argument is faulty, so it still
            // counts towards the default length and is checked against the end.
            timed_.emplace_back(join(place, "time"), event.time);
            latest_ = std::max(latest_, event.time);
        } else {
            ok = false;
        }
        // Counts the fields present, not the valid ones, so a mistyped "int" beside a "string"
        // gets both its own message and the one for too many arguments.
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
            // The JSON type decides, not the value: 3 is accepted, while 3.0 is a floating-point
            // number and is refused.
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
        // addEvent sorts by time, so events may stand in any order in the file.
        if (ok) clip_->addEvent(std::move(event));
    }

    Problems problems_;
    std::shared_ptr<AnimationClip> clip_ = std::make_shared<AnimationClip>();
    // The place and time of each accepted key and each readable event time, held until the length
    // is known.
    std::vector<std::pair<std::string, float>> timed_;
    // From a curve's path and property to the place that first gave them.
    std::map<std::string, std::string> curveIds_;
    // The largest time in timed_, or 0 while there is none.
    float latest_ = 0.0f;
};

std::shared_ptr<Asset> loadClip(const AssetLoadContext&, std::string_view bytes, std::string& error) {
    return AnimationClip::parse(bytes, error);
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::parse(std::string_view text, std::string& error) {
    // A new reader for each call, so no problems or times carry over between files.
    return ClipReader().read(text, error);
}

ARBOOK_REGISTER_ASSET_LOADER(".anim", &loadClip);

}  // namespace arbook::engine
