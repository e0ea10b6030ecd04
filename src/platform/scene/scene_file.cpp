#include "platform/scene/scene_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/data_asset.hpp"
#include "platform/scene/field_shape.hpp"
#include "platform/scene/json_messages.hpp"
#include "platform/scene/template_copy.hpp"

namespace arbook::engine {

namespace {

// Keeps the file's key order, so fields are set in the order they are written.
using Json = nlohmann::ordered_json;
using Limits = ContentLimits;

std::string normalized(std::string_view path) {
    return std::filesystem::path(path).lexically_normal().generic_string();
}

// Quotes a string from the file for a message, cut short and with control
// characters hidden, whatever the file holds.
std::string inQuotes(std::string_view text) {
    constexpr std::size_t longest = 60;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    if (text.size() > longest) out += "...";
    return out + "\"";
}

std::string numberText(const Json& j) {
    if (j.is_number_unsigned()) return std::to_string(j.get<std::uint64_t>());
    if (j.is_number_integer()) return std::to_string(j.get<std::int64_t>());
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9g", j.get<double>());
    return buffer;
}

// What a value in the file is, for "expected ..., found ..." messages.
std::string describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return j.get<bool>() ? "bool true" : "bool false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "number " + numberText(j);
        case Json::value_t::string: return "string " + inQuotes(j.get_ref<const std::string&>());
        case Json::value_t::array: return "array of " + std::to_string(j.size());
        case Json::value_t::object: return "object";
        default: return "binary data";
    }
}

// Edits between two names, case aside; two neighbours swapped ("nmae") count
// as one edit, as they are one slip of the fingers.
std::size_t editDistance(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const std::size_t width = b.size() + 1;
    std::vector<std::size_t> before(width), previous(width), row(width);
    for (std::size_t j = 0; j < width; ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j < width; ++j) {
            const bool same = lower(a[i - 1]) == lower(b[j - 1]);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, row);
    }
    return previous[b.size()];
}

// " (did you mean speed?)" when some names are close to the wrong one.
std::string suggestion(std::string_view wrong, const std::vector<std::string>& names) {
    if (wrong.empty() || wrong.size() > 64) return {};
    const std::size_t allowed = std::max<std::size_t>(1, wrong.size() / 3);
    std::vector<std::pair<std::size_t, const std::string*>> close;
    for (const std::string& name : names) {
        std::size_t d = editDistance(wrong, name);
        if (d <= allowed && name != wrong) close.emplace_back(d, &name);
    }
    if (close.empty()) return {};
    std::stable_sort(close.begin(), close.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    close.erase(std::unique(close.begin(), close.end(), [](const auto& a, const auto& b) { return *a.second == *b.second; }),
                close.end());
    if (close.size() > 3) close.resize(3);
    std::string out = " (did you mean ";
    for (std::size_t i = 0; i < close.size(); ++i) {
        if (i > 0) out += i + 1 == close.size() ? " or " : ", ";
        out += *close[i].second;
    }
    return out + "?)";
}

std::vector<std::string> fieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const FieldInfo* f : type.fields()) names.push_back(f->name);
    return names;
}

std::vector<std::string> methodNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const MethodInfo* m : type.methods()) names.push_back(m->name);
    return names;
}

// Simple names of the registered types derived from `root`.
std::vector<std::string> typeNames(const TypeInfo* root) {
    std::vector<std::string> names;
    if (!root) return names;
    for (const TypeInfo* t : TypeRegistry::instance().all())
        if (t->isA(root)) names.push_back(t->simpleName());
    return names;
}

std::size_t sharedSimpleNames(std::string_view name) {
    std::size_t count = 0;
    for (const TypeInfo* t : TypeRegistry::instance().all())
        if (t->simpleName() == name) ++count;
    return count;
}

bool toFloat(double d, float& out) {
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

std::optional<Color> hexColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int value = 0;
        for (char c : text.substr(1 + i * 2, 2)) {
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

// "objects[2].components[0].fields.speed", built only when a message needs it.
class JsonPath {
public:
    void reset(std::string prefix = {}) {
        prefix_ = std::move(prefix);
        steps_.clear();
    }
    void push(std::string_view key) { steps_.push_back({key, 0, false}); }
    void push(std::size_t index) { steps_.push_back({{}, index, true}); }
    void pop() { steps_.pop_back(); }
    std::string str() const {
        std::string out = prefix_;
        for (const Step& step : steps_) {
            if (step.isIndex) {
                out += "[" + std::to_string(step.index) + "]";
            } else {
                if (!out.empty()) out += '.';
                out += step.key;
            }
        }
        return out;
    }

private:
    struct Step {
        std::string_view key;
        std::size_t index;
        bool isIndex;
    };
    std::string prefix_;
    std::vector<Step> steps_;
};

class Step {
public:
    // The key is viewed, not copied: it must outlive the step (JSON keys and
    // literals do).
    Step(JsonPath& path, std::string_view key) : path_(path) { path_.push(key); }
    Step(JsonPath& path, std::size_t index) : path_(path) { path_.push(index); }
    ~Step() { path_.pop(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    JsonPath& path_;
};

using json_messages::parseReason;

struct IdEntry {
    bool isComponent = false;
    int index = -1;
    std::string place;
};

struct PendingRef {
    std::string id;
    std::string place;
    const FieldShape* shape = nullptr;
};

struct PendingWire {
    int component = -1;
    std::size_t event = 0;
    std::size_t wire = 0;
    std::string target;
    std::string method;
    const Json* argument = nullptr;
    std::string place;
    const FieldShape* shape = nullptr;
};

struct ComponentTypeLookup {
    const TypeInfo* type = nullptr;
    std::string error;
};

}  // namespace

struct ContentReader::State {
    explicit State(AssetDatabase& database) : assets(database) {}

    AssetDatabase& assets;
    std::vector<ContentProblem> problems;
    // Templates and data assets being read, outermost first: a file met again
    // while it is still being read closes a cycle.
    std::vector<std::string> reading;
    // Files whose problems are listed already.
    std::set<std::string, std::less<>> failed;
    std::unordered_map<const FieldInfo*, const FieldShape*> shapes;
    std::unordered_map<std::string, ComponentTypeLookup> componentTypes;

    const FieldShape& shapeFor(const FieldInfo& field) {
        auto [it, added] = shapes.try_emplace(&field, nullptr);
        if (added) it->second = &shapeOf(field.typeName);
        return *it->second;
    }

    bool closesCycle(const std::string& key, std::string& why) const {
        auto it = std::find(reading.begin(), reading.end(), key);
        if (it != reading.end()) {
            why = "content files refer to each other in a cycle: ";
            for (; it != reading.end(); ++it) why += *it + " -> ";
            why += key;
            return true;
        }
        if (reading.size() >= static_cast<std::size_t>(Limits::maxTemplateChain)) {
            why = "templates and data assets are nested more than " + std::to_string(Limits::maxTemplateChain) +
                  " deep";
            return true;
        }
        return false;
    }

    std::shared_ptr<Template> templateAt(std::string_view path, std::string& why);
    std::shared_ptr<Asset> assetAt(std::string_view path, std::string& why);
    std::shared_ptr<DataAsset> dataAssetAt(const std::string& key, std::string& why);

    // A file that other content refers to (a template, a data asset): read
    // once, guarded against cycles and deep chains, remembered when refused,
    // named after its file and cached when made. `parse` turns the text into
    // the asset or null; `kind` names it in messages.
    template <class Parse>
    auto readNested(const std::string& key, const char* kind, std::string& why, Parse parse)
        -> decltype(parse(std::string_view{})) {
        const auto refused = [&] {
            why = std::string(kind) + " " + inQuotes(key) + " has problems";
            return nullptr;
        };
        if (failed.count(key)) return refused();
        if (closesCycle(key, why)) return nullptr;
        auto text = assets.readFile(key, why);
        if (!text) return nullptr;
        reading.push_back(key);
        auto made = parse(*text);
        reading.pop_back();
        if (!made) {
            failed.insert(key);
            return refused();
        }
        made->setName(std::filesystem::path(key).stem().string());
        assets.add(key, made);
        return made;
    }
};

namespace {

class FileParser {
public:
    enum class Kind { Scene, Template, DataAsset };

    FileParser(ContentReader::State& state, std::string file, Kind kind)
        : state_(state), file_(std::move(file)), kind_(kind), sink_(&state.problems) {
        auto& registry = TypeRegistry::instance();
        gameObjectType_ = registry.find<GameObject>();
        transformType_ = registry.find<Transform>();
        componentType_ = registry.find<Component>();
        behaviourType_ = registry.find<Behaviour>();
    }

    std::shared_ptr<const SceneDescription> parseObjects(std::string_view text);
    std::shared_ptr<DataAsset> parseDataAsset(std::string_view text);

private:
    // ---- problems
    void problemAt(std::string place, std::string message) {
        if (sink_ != &state_.problems) {
            sink_->push_back({file_, std::move(place), std::move(message)});
            return;
        }
        failed_ = true;
        if (stopped_) return;
        if (++problemCount_ > Limits::maxProblems) {
            stopped_ = true;
            state_.problems.push_back(
                {file_, "", "more problems are not listed (the first " + std::to_string(Limits::maxProblems) + " are)"});
            return;
        }
        state_.problems.push_back({file_, std::move(place), std::move(message)});
    }
    void problem(std::string message) { problemAt(path_.str(), std::move(message)); }
    void expected(const std::string& what, const Json& found) { problem("expected " + what + ", found " + describe(found)); }
    void unknownKey(std::string_view key, std::initializer_list<const char*> known) {
        std::vector<std::string> names(known.begin(), known.end());
        std::string list;
        for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
        problem("unknown key " + inQuotes(key) + suggestion(key, names) + "; known keys: " + list);
    }
    bool tooMany(std::size_t count, std::size_t cap, const char* what) {
        if (count < cap) return false;
        if (!capped_) problem("more than " + std::to_string(cap) + " " + what + " in one file");
        capped_ = true;
        stopped_ = true;
        return true;
    }

    std::optional<Json> parseJson(std::string_view text) {
        try {
            return Json::parse(text.begin(), text.end());
        } catch (const Json::parse_error& e) {
            problemAt(json_messages::positionWithByte(text, e.byte), "malformed JSON: " + parseReason(e.what()));
        } catch (const Json::exception& e) {
            problemAt("", "malformed JSON: " + parseReason(e.what()));
        }
        return std::nullopt;
    }

    // ---- objects
    void readObject(const Json& j, int parent, int depth, int slot);
    int includeTemplate(const Json& value, int parent, int depth);
    int addObject(int parent) {
        out_->objects.emplace_back();
        out_->objects.back().parent = parent;
        return static_cast<int>(out_->objects.size()) - 1;
    }
    void readTransform(const Json& j, ObjectSpec& object);
    bool readFloats(const Json& j, std::size_t count, float* out, const std::string& what);
    void registerId(const Json& j, bool isComponent, int index);
    void readComponent(const Json& j, int object, int slot);
    const TypeInfo* componentType(const std::string& name);
    void readFields(const Json& j, int component, const TypeInfo& type);
    void readEventList(const Json& j, int component, const FieldInfo& field);
    std::optional<ValueSpec> readFieldValue(const Json& j, const TypeInfo& owner, const FieldInfo& field);
    std::optional<ValueSpec> readValue(const Json& j, const FieldShape& shape, int depth);
    std::optional<ValueSpec> readReference(const Json& j, const FieldShape& shape);
    std::optional<ValueSpec> readRecord(const Json& j, const FieldShape& shape, int depth);

    // ---- references, once every id is known
    void resolveAll();
    void resolve(ValueSpec& spec);
    void resolvePending(ValueSpec& spec);
    void resolveWire(const PendingWire& pending);
    static void offset(ValueSpec& spec, int objectBase, int componentBase);

    ContentReader::State& state_;
    std::string file_;
    Kind kind_;
    std::vector<ContentProblem>* sink_;
    JsonPath path_;
    std::size_t problemCount_ = 0;
    bool failed_ = false;
    bool stopped_ = false;
    bool capped_ = false;

    std::shared_ptr<SceneDescription> out_;
    std::unordered_map<std::string, IdEntry> ids_;
    std::vector<PendingRef> pendingRefs_;
    std::vector<PendingWire> pendingWires_;
    std::vector<int> firstComponent_;  // per object, then chained through nextComponent_
    std::vector<int> nextComponent_;

    const TypeInfo* gameObjectType_ = nullptr;
    const TypeInfo* transformType_ = nullptr;
    const TypeInfo* componentType_ = nullptr;
    const TypeInfo* behaviourType_ = nullptr;
};

std::shared_ptr<const SceneDescription> FileParser::parseObjects(std::string_view text) {
    auto doc = parseJson(text);
    if (!doc) return nullptr;
    out_ = std::make_shared<SceneDescription>();
    out_->file = file_;
    const char* what = kind_ == Kind::Template ? "a template" : "a scene file";
    if (!doc->is_object()) {
        expected(std::string(what) + " ({\"objects\": [...]})", *doc);
        return nullptr;
    }
    const Json* objects = nullptr;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        Step step(path_, it.key());
        if (it.key() == "objects")
            objects = &*it;
        else
            unknownKey(it.key(), {"objects"});
    }
    if (!objects) {
        problem(std::string(what) + " needs \"objects\": [...]");
        return nullptr;
    }
    {
        Step step(path_, "objects");
        if (!objects->is_array()) {
            expected("an array of objects", *objects);
            return nullptr;
        }
        if (kind_ == Kind::Template && objects->size() != 1)
            problem("a template has exactly one root object, found " + std::to_string(objects->size()));
        for (std::size_t i = 0; i < objects->size() && !stopped_; ++i) {
            Step item(path_, i);
            readObject((*objects)[i], -1, 1, static_cast<int>(i));
        }
    }
    if (!stopped_) resolveAll();
    if (failed_) return nullptr;
    return out_;
}

void FileParser::readObject(const Json& j, int parent, int depth, int slot) {
    if (stopped_) return;
    if (!j.is_object()) {
        expected("an object", j);
        return;
    }
    if (depth > Limits::maxDepth) {
        problem("objects are nested deeper than " + std::to_string(Limits::maxDepth) + " levels");
        stopped_ = true;
        return;
    }
    if (tooMany(out_->objects.size(), Limits::maxObjects, "objects")) return;
    int index;
    if (auto templ = j.find("template"); templ != j.end()) {
        Step step(path_, "template");
        index = includeTemplate(*templ, parent, depth);
    } else {
        index = addObject(parent);
        out_->depth = std::max(out_->depth, depth);
    }
    out_->objects[static_cast<std::size_t>(index)].slot = slot;
    const Json* components = nullptr;
    const Json* children = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = *it;
        Step step(path_, key);
        ObjectSpec& object = out_->objects[static_cast<std::size_t>(index)];
        if (key == "id") {
            registerId(value, false, index);
        } else if (key == "name") {
            if (value.is_string())
                object.name = value.get<std::string>();
            else
                expected("a string", value);
        } else if (key == "tag") {
            if (value.is_string() && !value.get_ref<const std::string&>().empty())
                object.tag = value.get<std::string>();
            else
                expected("a tag (a non-empty string)", value);
        } else if (key == "active") {
            if (value.is_boolean())
                object.active = value.get<bool>();
            else
                expected("bool", value);
        } else if (key == "transform") {
            readTransform(value, object);
        } else if (key == "components") {
            components = &value;
        } else if (key == "children") {
            children = &value;
        } else if (key != "template") {
            unknownKey(key, {"id", "name", "tag", "active", "transform", "components", "children", "template"});
        }
    }
    if (components) {
        Step step(path_, "components");
        if (!components->is_array())
            expected("an array of components", *components);
        else
            for (std::size_t i = 0; i < components->size() && !stopped_; ++i) {
                Step item(path_, i);
                readComponent((*components)[i], index, static_cast<int>(i));
            }
    }
    if (children) {
        Step step(path_, "children");
        if (!children->is_array())
            expected("an array of objects", *children);
        else
            for (std::size_t i = 0; i < children->size() && !stopped_; ++i) {
                Step item(path_, i);
                readObject((*children)[i], index, depth + 1, static_cast<int>(i));
            }
    }
}

int FileParser::includeTemplate(const Json& value, int parent, int depth) {
    if (!value.is_string()) {
        expected("a template path (a string)", value);
        return addObject(parent);
    }
    std::string why;
    auto found = state_.templateAt(value.get_ref<const std::string&>(), why);
    if (!found) {
        problem(why);
        return addObject(parent);
    }
    const SceneDescription& d = found->description();
    if (depth - 1 + d.depth > Limits::maxDepth) {
        problem("objects are nested deeper than " + std::to_string(Limits::maxDepth) + " levels with template " +
                inQuotes(found->assetPath()));
        return addObject(parent);
    }
    if (tooMany(out_->objects.size() + d.objects.size(), Limits::maxObjects + 1, "objects") ||
        tooMany(out_->components.size() + d.components.size(), Limits::maxComponents + 1, "components"))
        return addObject(parent);
    const int objectBase = static_cast<int>(out_->objects.size());
    const int componentBase = static_cast<int>(out_->components.size());
    out_->objects.reserve(out_->objects.size() + d.objects.size());
    for (const ObjectSpec& o : d.objects) {
        out_->objects.push_back(o);
        ObjectSpec& copy = out_->objects.back();
        copy.parent = o.parent < 0 ? parent : o.parent + objectBase;
        // The template's root takes the entry's place in this file.
        copy.fromTemplate = o.parent >= 0;
    }
    out_->components.reserve(out_->components.size() + d.components.size());
    for (const ComponentSpec& c : d.components) {
        out_->components.push_back(c);
        ComponentSpec& copy = out_->components.back();
        copy.object += objectBase;
        copy.slot = -1;
        for (FieldSpec& f : copy.fields) offset(f.value, objectBase, componentBase);
        for (EventSpec& e : copy.events)
            for (WireSpec& w : e.wires) {
                w.target += w.targetIsComponent ? componentBase : objectBase;
                if (w.argument) offset(*w.argument, objectBase, componentBase);
            }
    }
    out_->depth = std::max(out_->depth, depth - 1 + d.depth);
    return objectBase;
}

void FileParser::offset(ValueSpec& spec, int objectBase, int componentBase) {
    switch (spec.kind) {
        case ValueSpec::Kind::Object:
        case ValueSpec::Kind::Transform: spec.index += objectBase; break;
        case ValueSpec::Kind::Component: spec.index += componentBase; break;
        case ValueSpec::Kind::List:
        case ValueSpec::Kind::Record:
            for (ValueSpec& item : spec.items) offset(item, objectBase, componentBase);
            break;
        default: break;
    }
}

bool FileParser::readFloats(const Json& j, std::size_t count, float* out, const std::string& what) {
    if (!j.is_array() || j.size() != count) {
        expected(what, j);
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < count; ++i) {
        const Json& item = j[i];
        if (!item.is_number() || !toFloat(item.get<double>(), out[i])) {
            Step step(path_, i);
            expected("a number in float range", item);
            ok = false;
        }
    }
    return ok;
}

void FileParser::readTransform(const Json& j, ObjectSpec& object) {
    if (!j.is_object()) {
        expected("a transform ({\"position\", \"rotation\", \"scale\"})", j);
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = *it;
        Step step(path_, key);
        float v[4];
        if (key == "position") {
            if (readFloats(value, 3, v, "a position ([x, y, z])")) object.position = {v[0], v[1], v[2]};
        } else if (key == "scale") {
            if (readFloats(value, 3, v, "a scale ([x, y, z])")) object.scale = {v[0], v[1], v[2]};
        } else if (key == "rotation") {
            const std::string what = "a rotation (Euler degrees [x, y, z] or {\"quaternion\": [x, y, z, w]})";
            if (value.is_array()) {
                if (readFloats(value, 3, v, what)) object.rotation = Quaternion::euler(v[0], v[1], v[2]);
            } else if (value.is_object() && value.size() == 1 && value.contains("quaternion")) {
                Step inner(path_, "quaternion");
                if (readFloats(value["quaternion"], 4, v, "a quaternion ([x, y, z, w])"))
                    object.rotation = Quaternion(v[0], v[1], v[2], v[3]);
            } else {
                expected(what, value);
            }
        } else {
            unknownKey(key, {"position", "rotation", "scale"});
        }
    }
}

void FileParser::registerId(const Json& j, bool isComponent, int index) {
    std::string id;
    if (j.is_string() && !j.get_ref<const std::string&>().empty())
        id = j.get<std::string>();
    else if (j.is_number_integer())
        id = numberText(j);
    else {
        expected("an id (a non-empty string or an integer)", j);
        return;
    }
    auto [it, added] = ids_.try_emplace(std::move(id), IdEntry{isComponent, index, {}});
    if (!added) {
        problem("id " + inQuotes(it->first) + " is already used at " + it->second.place);
        return;
    }
    it->second.place = path_.str();
}

const TypeInfo* FileParser::componentType(const std::string& name) {
    auto [it, added] = state_.componentTypes.try_emplace(name);
    ComponentTypeLookup& lookup = it->second;
    if (added) {
        auto& registry = TypeRegistry::instance();
        const TypeInfo* type = registry.findByName(name);
        if (!type) {
            if (sharedSimpleNames(name) > 1)
                lookup.error = "the component type name " + inQuotes(name) +
                               " is shared by several types; give its full name";
            else
                lookup.error = "unknown component type " + inQuotes(name) + suggestion(name, typeNames(componentType_));
        } else if (!componentType_ || !type->isA(componentType_)) {
            lookup.error = inQuotes(name) + " is not a component type";
        } else if (type == transformType_) {
            lookup.error = "every object has a Transform already; set it with \"transform\"";
        } else if (!type->canCreate()) {
            lookup.error = "component type " + type->simpleName() +
                           " cannot be made (it is abstract or has no public default constructor)";
        } else {
            lookup.type = type;
        }
    }
    if (!lookup.type) problem(lookup.error);
    return lookup.type;
}

void FileParser::readComponent(const Json& j, int object, int slot) {
    if (!j.is_object()) {
        expected("a component ({\"type\": name, \"fields\": {...}})", j);
        return;
    }
    if (tooMany(out_->components.size(), Limits::maxComponents, "components")) return;
    const int index = static_cast<int>(out_->components.size());
    out_->components.emplace_back();
    out_->components.back().object = object;
    out_->components.back().slot = slot;
    const TypeInfo* type = nullptr;
    if (auto typeName = j.find("type"); typeName == j.end()) {
        problem("a component needs a \"type\"");
    } else {
        Step step(path_, "type");
        if (typeName->is_string())
            type = componentType(typeName->get<std::string>());
        else
            expected("a component type name (a string)", *typeName);
    }
    out_->components.back().type = type;
    const Json* fields = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        Step step(path_, key);
        if (key == "id") {
            registerId(*it, true, index);
        } else if (key == "enabled") {
            if (!it->is_boolean())
                expected("bool", *it);
            else if (type && !(behaviourType_ && type->isA(behaviourType_)))
                problem(type->simpleName() + " is not a behaviour and has no enabled switch");
            else
                out_->components[static_cast<std::size_t>(index)].enabled = it->get<bool>();
        } else if (key == "fields") {
            fields = &*it;
        } else if (key != "type") {
            unknownKey(key, {"id", "type", "enabled", "fields"});
        }
    }
    if (fields && type) {
        Step step(path_, "fields");
        readFields(*fields, index, *type);
    }
}

std::optional<ValueSpec> FileParser::readFieldValue(const Json& j, const TypeInfo& owner, const FieldInfo& field) {
    if (!field.writable) {
        problem(owner.simpleName() + "." + field.name +
                (field.isProperty ? " is a read-only property" : " is a read-only field"));
        return std::nullopt;
    }
    const FieldShape& shape = state_.shapeFor(field);
    if (shape.kind == ShapeKind::Unsupported) {
        problem(owner.simpleName() + "." + field.name + " has type " + field.typeName +
                ", which content files cannot set: " + shape.unsupportedReason);
        return std::nullopt;
    }
    return readValue(j, shape, 1);
}

void FileParser::readFields(const Json& j, int component, const TypeInfo& type) {
    if (!j.is_object()) {
        expected("an object of field values", j);
        return;
    }
    for (auto it = j.begin(); it != j.end() && !stopped_; ++it) {
        const std::string& key = it.key();
        Step step(path_, key);
        const FieldInfo* field = type.findField(key);
        if (!field) {
            problem(type.simpleName() + " has no field " + inQuotes(key) + suggestion(key, fieldNames(type)));
            continue;
        }
        if (field->isEventList) {
            readEventList(*it, component, *field);
            continue;
        }
        if (auto value = readFieldValue(*it, type, *field))
            out_->components[static_cast<std::size_t>(component)].fields.push_back({field, std::move(*value)});
    }
}

void FileParser::readEventList(const Json& j, int component, const FieldInfo& field) {
    const FieldShape& shape = state_.shapeFor(field);
    if (!j.is_array()) {
        expected(shape.expected(), j);
        return;
    }
    if (j.size() > Limits::maxListItems) {
        problem("more than " + std::to_string(Limits::maxListItems) + " listeners");
        return;
    }
    auto& events = out_->components[static_cast<std::size_t>(component)].events;
    const std::size_t eventIndex = events.size();
    events.push_back({&field, {}});
    for (std::size_t i = 0; i < j.size(); ++i) {
        Step item(path_, i);
        const Json& entry = j[i];
        if (!entry.is_object()) {
            expected("a listener ({\"target\": id, \"method\": name, \"arg\": value})", entry);
            continue;
        }
        PendingWire pending;
        pending.component = component;
        pending.event = eventIndex;
        pending.shape = &shape;
        bool ok = true;
        bool hasTarget = false, hasMethod = false;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            Step step(path_, key);
            if (key == "target") {
                hasTarget = true;
                if (it->is_string() && !it->get_ref<const std::string&>().empty())
                    pending.target = it->get<std::string>();
                else if (it->is_number_integer())
                    pending.target = numberText(*it);
                else {
                    expected("an id (a non-empty string or an integer)", *it);
                    ok = false;
                }
            } else if (key == "method") {
                hasMethod = true;
                if (it->is_string() && !it->get_ref<const std::string&>().empty())
                    pending.method = it->get<std::string>();
                else {
                    expected("a method name (a string)", *it);
                    ok = false;
                }
            } else if (key == "arg") {
                pending.argument = &*it;
            } else {
                unknownKey(key, {"target", "method", "arg"});
                ok = false;
            }
        }
        if (!hasTarget) problem("a listener needs a \"target\"");
        if (!hasMethod) problem("a listener needs a \"method\"");
        if (!ok || !hasTarget || !hasMethod) continue;
        pending.place = path_.str();
        pending.wire = events[eventIndex].wires.size();
        events[eventIndex].wires.emplace_back();
        pendingWires_.push_back(std::move(pending));
    }
}

std::optional<ValueSpec> FileParser::readValue(const Json& j, const FieldShape& shape, int depth) {
    if (depth > Limits::maxDepth) {
        problem("values are nested deeper than " + std::to_string(Limits::maxDepth) + " levels");
        return std::nullopt;
    }
    auto plain = [](Value v) {
        ValueSpec spec;
        spec.plain = std::move(v);
        return std::optional<ValueSpec>(std::move(spec));
    };
    auto wrong = [&]() -> std::optional<ValueSpec> {
        expected(shape.expected(), j);
        return std::nullopt;
    };
    float v[4];
    switch (shape.kind) {
        case ShapeKind::Bool:
            if (j.is_boolean()) return plain(j.get<bool>());
            return wrong();
        case ShapeKind::Integer: {
            if (!j.is_number_integer()) return wrong();
            bool inRange;
            std::int64_t number = 0;
            if (j.is_number_unsigned()) {
                auto u = j.get<std::uint64_t>();
                inRange = u <= static_cast<std::uint64_t>(shape.maximum);
                number = inRange ? static_cast<std::int64_t>(u) : 0;
            } else {
                number = j.get<std::int64_t>();
                inRange = number >= shape.minimum && number <= shape.maximum;
            }
            if (inRange) return plain(number);
            problem("expected " + shape.typeName + ", found number " + numberText(j) + " (out of range " +
                    std::to_string(shape.minimum) + ".." + std::to_string(shape.maximum) + ")");
            return std::nullopt;
        }
        case ShapeKind::Float: {
            if (!j.is_number()) return wrong();
            float f;
            if (toFloat(j.get<double>(), f)) return plain(f);
            problem("expected float, found number " + numberText(j) + " (out of range)");
            return std::nullopt;
        }
        case ShapeKind::Double:
            if (j.is_number()) return plain(j.get<double>());
            return wrong();
        case ShapeKind::String:
            if (j.is_string()) return plain(j.get<std::string>());
            return wrong();
        case ShapeKind::Vector2:
            if (!readFloats(j, 2, v, shape.expected())) return std::nullopt;
            return plain(Vector2(v[0], v[1]));
        case ShapeKind::Vector3:
            if (!readFloats(j, 3, v, shape.expected())) return std::nullopt;
            return plain(Vector3(v[0], v[1], v[2]));
        case ShapeKind::Vector4:
            if (!readFloats(j, 4, v, shape.expected())) return std::nullopt;
            return plain(Vector4(v[0], v[1], v[2], v[3]));
        case ShapeKind::Quaternion:
            if (!readFloats(j, 4, v, shape.expected())) return std::nullopt;
            return plain(Quaternion(v[0], v[1], v[2], v[3]));
        case ShapeKind::Color:
            if (j.is_string()) {
                if (auto c = hexColor(j.get_ref<const std::string&>())) return plain(*c);
                return wrong();
            }
            if (!readFloats(j, 4, v, shape.expected())) return std::nullopt;
            return plain(Color(v[0], v[1], v[2], v[3]));
        case ShapeKind::Rect: {
            if (!j.is_object()) return wrong();
            static const char* const parts[] = {"x", "y", "width", "height"};
            bool ok = true;
            for (auto it = j.begin(); it != j.end(); ++it)
                if (std::find_if(std::begin(parts), std::end(parts), [&](const char* p) { return it.key() == p; }) ==
                    std::end(parts)) {
                    Step step(path_, it.key());
                    unknownKey(it.key(), {"x", "y", "width", "height"});
                    ok = false;
                }
            for (int i = 0; i < 4; ++i) {
                auto part = j.find(parts[i]);
                if (part == j.end()) {
                    problem("a Rect needs \"x\", \"y\", \"width\" and \"height\"");
                    return std::nullopt;
                }
                Step step(path_, parts[i]);
                if (!part->is_number() || !toFloat(part->get<double>(), v[i])) {
                    expected("a number in float range", *part);
                    ok = false;
                }
            }
            if (!ok) return std::nullopt;
            return plain(Rect(v[0], v[1], v[2], v[3]));
        }
        case ShapeKind::Enum:
            if (j.is_string() && shape.enumInfo->valueOf(j.get_ref<const std::string&>()))
                return plain(j.get<std::string>());
            return wrong();
        case ShapeKind::ObjectRef:
        case ShapeKind::AssetRef:
        case ShapeKind::TemplateRef: return readReference(j, shape);
        case ShapeKind::List: {
            if (!j.is_array()) return wrong();
            if (j.size() > Limits::maxListItems) {
                problem("more than " + std::to_string(Limits::maxListItems) + " items");
                return std::nullopt;
            }
            ValueSpec list;
            list.kind = ValueSpec::Kind::List;
            list.items.reserve(j.size());
            bool ok = true, allPlain = true;
            for (std::size_t i = 0; i < j.size() && !stopped_; ++i) {
                Step step(path_, i);
                auto item = readValue(j[i], *shape.element, depth + 1);
                if (!item) {
                    ok = false;
                    continue;
                }
                allPlain = allPlain && item->kind == ValueSpec::Kind::Plain;
                list.items.push_back(std::move(*item));
            }
            if (!ok) return std::nullopt;
            if (!allPlain) return list;
            Value::List values;
            values.reserve(list.items.size());
            for (ValueSpec& item : list.items) values.push_back(std::move(item.plain));
            return plain(Value(std::move(values)));
        }
        case ShapeKind::Record: return readRecord(j, shape, depth);
        case ShapeKind::EventList:
            problem("event lists are wired in a component's fields only");
            return std::nullopt;
        case ShapeKind::Unsupported:
            problem("content files cannot set " + shape.typeName + ": " + shape.unsupportedReason);
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<ValueSpec> FileParser::readReference(const Json& j, const FieldShape& shape) {
    if (j.is_null()) return ValueSpec{};
    const char* key = shape.kind == ShapeKind::ObjectRef  ? "ref"
                      : shape.kind == ShapeKind::AssetRef ? "asset"
                                                          : "template";
    if (!j.is_object() || j.size() != 1 || !j.contains(key)) {
        expected(shape.expected(), j);
        return std::nullopt;
    }
    const Json& inner = j[key];
    if (shape.kind == ShapeKind::ObjectRef) {
        if (kind_ == Kind::DataAsset) {
            problem("a data asset cannot refer to scene objects");
            return std::nullopt;
        }
        std::string id;
        if (inner.is_string() && !inner.get_ref<const std::string&>().empty())
            id = inner.get<std::string>();
        else if (inner.is_number_integer())
            id = numberText(inner);
        else {
            Step step(path_, key);
            expected("an id (a non-empty string or an integer)", inner);
            return std::nullopt;
        }
        ValueSpec spec;
        spec.kind = ValueSpec::Kind::Pending;
        spec.index = static_cast<int>(pendingRefs_.size());
        pendingRefs_.push_back({std::move(id), path_.str(), &shape});
        return spec;
    }
    if (!inner.is_string()) {
        Step step(path_, key);
        expected("a content path (a string)", inner);
        return std::nullopt;
    }
    const std::string& path = inner.get_ref<const std::string&>();
    std::string why;
    std::shared_ptr<Asset> asset;
    if (shape.kind == ShapeKind::TemplateRef)
        asset = state_.templateAt(path, why);
    else
        asset = state_.assetAt(path, why);
    if (!asset) {
        problem(why);
        return std::nullopt;
    }
    if (shape.kind == ShapeKind::AssetRef) {
        const TypeInfo* actual = TypeRegistry::instance().findFor(*asset);
        bool fits = actual ? actual->isA(shape.type) : asset->typeName() == shape.type->simpleName();
        if (!fits) {
            if (const AssetView* view = assetViewFor(shape.type->fullName())) {
                std::string viewWhy;
                if (auto made = (*view)(state_.assets, normalized(path), viewWhy)) {
                    asset = std::move(made);
                    fits = true;
                }
            }
        }
        if (!fits) {
            problem("expected a " + shape.typeName + " asset, " + inQuotes(path) + " is a " +
                    std::string(asset->typeName()));
            return std::nullopt;
        }
    }
    ValueSpec spec;
    spec.kind = ValueSpec::Kind::Asset;
    spec.asset = std::move(asset);
    spec.typeName = shape.typeName;
    return spec;
}

std::optional<ValueSpec> FileParser::readRecord(const Json& j, const FieldShape& shape, int depth) {
    if (!j.is_object()) {
        expected(shape.expected(), j);
        return std::nullopt;
    }
    const TypeInfo& type = *shape.type;
    ValueSpec record;
    record.kind = ValueSpec::Kind::Record;
    record.typeName = type.simpleName();
    bool ok = true, allPlain = true;
    for (auto it = j.begin(); it != j.end() && !stopped_; ++it) {
        const std::string& key = it.key();
        Step step(path_, key);
        const FieldInfo* field = type.findField(key);
        if (!field) {
            problem(type.simpleName() + " has no field " + inQuotes(key) + suggestion(key, fieldNames(type)));
            ok = false;
            continue;
        }
        if (field->isEventList) {
            problem(type.simpleName() + "." + key + " is an event list; a record cannot wire one");
            ok = false;
            continue;
        }
        std::optional<ValueSpec> item;
        if (!field->writable) {
            problem(type.simpleName() + "." + key +
                    (field->isProperty ? " is a read-only property" : " is a read-only field"));
        } else {
            const FieldShape& fieldShape = state_.shapeFor(*field);
            if (fieldShape.kind == ShapeKind::Unsupported)
                problem(type.simpleName() + "." + key + " has type " + field->typeName +
                        ", which content files cannot set: " + fieldShape.unsupportedReason);
            else
                item = readValue(*it, fieldShape, depth + 1);
        }
        if (!item) {
            ok = false;
            continue;
        }
        allPlain = allPlain && item->kind == ValueSpec::Kind::Plain;
        record.names.push_back(key);
        record.items.push_back(std::move(*item));
    }
    if (!ok) return std::nullopt;
    if (!allPlain) return record;
    std::vector<Value::Field> fields;
    fields.reserve(record.items.size());
    for (std::size_t i = 0; i < record.items.size(); ++i)
        fields.push_back({std::move(record.names[i]), std::move(record.items[i].plain)});
    ValueSpec spec;
    spec.plain = Value::record(record.typeName, std::move(fields));
    return spec;
}

// ---- references

void FileParser::resolveAll() {
    const std::size_t objectCount = out_->objects.size();
    firstComponent_.assign(objectCount, -1);
    nextComponent_.assign(out_->components.size(), -1);
    for (std::size_t i = out_->components.size(); i-- > 0;) {
        int object = out_->components[i].object;
        nextComponent_[i] = firstComponent_[static_cast<std::size_t>(object)];
        firstComponent_[static_cast<std::size_t>(object)] = static_cast<int>(i);
    }
    if (!pendingRefs_.empty())
        for (ComponentSpec& component : out_->components)
            for (FieldSpec& field : component.fields) resolve(field.value);
    for (const PendingWire& wire : pendingWires_) resolveWire(wire);
}

void FileParser::resolve(ValueSpec& spec) {
    if (spec.kind == ValueSpec::Kind::Pending)
        resolvePending(spec);
    else if (spec.kind == ValueSpec::Kind::List || spec.kind == ValueSpec::Kind::Record)
        for (ValueSpec& item : spec.items) resolve(item);
}

void FileParser::resolvePending(ValueSpec& spec) {
    const PendingRef& pending = pendingRefs_[static_cast<std::size_t>(spec.index)];
    spec.kind = ValueSpec::Kind::Plain;
    spec.index = -1;
    auto it = ids_.find(pending.id);
    if (it == ids_.end()) {
        problemAt(pending.place, "no object or component has id " + inQuotes(pending.id));
        return;
    }
    const IdEntry& entry = it->second;
    const TypeInfo* target = pending.shape->type;
    const int object = entry.isComponent ? out_->components[static_cast<std::size_t>(entry.index)].object : entry.index;
    spec.typeName = pending.shape->typeName;
    auto become = [&](ValueSpec::Kind kind, int index) {
        spec.kind = kind;
        spec.index = index;
    };
    if (target == gameObjectType_) return become(ValueSpec::Kind::Object, object);
    if (entry.isComponent) {
        const TypeInfo* actual = out_->components[static_cast<std::size_t>(entry.index)].type;
        if (actual && actual->isA(target)) return become(ValueSpec::Kind::Component, entry.index);
        if (target == transformType_) return become(ValueSpec::Kind::Transform, object);
        if (actual)
            problemAt(pending.place, "id " + inQuotes(pending.id) + " is a " + actual->simpleName() + ", not a " +
                                         target->simpleName());
        return;
    }
    // An object stands for its first component of the wanted type; its
    // transform always comes first.
    if (transformType_->isA(target)) return become(ValueSpec::Kind::Transform, object);
    for (int k = firstComponent_[static_cast<std::size_t>(object)]; k >= 0; k = nextComponent_[static_cast<std::size_t>(k)]) {
        const TypeInfo* type = out_->components[static_cast<std::size_t>(k)].type;
        if (type && type->isA(target)) return become(ValueSpec::Kind::Component, k);
    }
    problemAt(pending.place, "object " + inQuotes(pending.id) + " has no " + target->simpleName() + " component");
}

void FileParser::resolveWire(const PendingWire& pending) {
    auto it = ids_.find(pending.target);
    if (it == ids_.end()) {
        problemAt(pending.place + ".target", "no object or component has id " + inQuotes(pending.target));
        return;
    }
    const IdEntry& entry = it->second;
    const TypeInfo* type =
        entry.isComponent ? out_->components[static_cast<std::size_t>(entry.index)].type : gameObjectType_;
    WireSpec& wire = out_->components[static_cast<std::size_t>(pending.component)]
                         .events[pending.event]
                         .wires[pending.wire];
    wire.target = entry.index;
    wire.targetIsComponent = entry.isComponent;
    wire.method = pending.method;
    if (!type) return;  // its unknown type is reported already
    const std::string member = type->simpleName() + "." + pending.method;
    auto candidates = type->findMethods(pending.method);
    if (candidates.empty()) {
        problemAt(pending.place + ".method", type->simpleName() + " has no method " + inQuotes(pending.method) +
                                                 suggestion(pending.method, methodNames(*type)));
        return;
    }
    const std::string& eventArgument = pending.shape->eventArgument;
    if (!pending.argument) {
        for (const MethodInfo* m : candidates)
            if (m->arity == 1 && !eventArgument.empty() && m->parameterTypeName == eventArgument) return;
        for (const MethodInfo* m : candidates)
            if (m->arity == 0) return;
        problemAt(pending.place + ".method",
                  member + " needs an argument (" + candidates.front()->parameterTypeName + ")" +
                      (eventArgument.empty() ? " and the event gives none; set \"arg\""
                                             : " and the event gives " + eventArgument + "; set \"arg\""));
        return;
    }
    // The first one-argument overload the constant fits is the one wired.
    std::optional<ContentProblem> refusal;
    bool anyTakesArgument = false;
    for (const MethodInfo* m : candidates) {
        if (m->arity != 1) continue;
        anyTakesArgument = true;
        const FieldShape& shape = shapeOf(m->parameterTypeName);
        std::vector<ContentProblem> trial;
        if (shape.kind == ShapeKind::Unsupported) {
            trial.push_back({file_, pending.place + ".arg",
                             "content files cannot give " + m->parameterTypeName + ": " + shape.unsupportedReason});
        } else {
            sink_ = &trial;
            path_.reset(pending.place + ".arg");
            auto value = readValue(*pending.argument, shape, 1);
            if (value) resolve(*value);
            if (value && trial.empty() && value->kind == ValueSpec::Kind::Plain)
                if (auto why = m->checkArgument(value->plain)) trial.push_back({file_, path_.str(), *why});
            sink_ = &state_.problems;
            path_.reset();
            if (value && trial.empty()) {
                wire.argument = std::move(*value);
                return;
            }
        }
        if (!refusal && !trial.empty()) {
            refusal = std::move(trial.front());
            refusal->message = member + " takes " + m->parameterTypeName + ": " + refusal->message;
        }
    }
    if (!anyTakesArgument)
        problemAt(pending.place + ".arg", member + " takes no argument");
    else if (refusal)
        problemAt(std::move(refusal->place), std::move(refusal->message));
}

// ---- data assets

Value dataValue(const ValueSpec& spec, DataAsset& owner) {
    switch (spec.kind) {
        case ValueSpec::Kind::Asset:
            owner.retain(spec.asset);
            return Value::object(spec.asset->handle(), spec.typeName);
        case ValueSpec::Kind::List: {
            Value::List items;
            for (const ValueSpec& item : spec.items) items.push_back(dataValue(item, owner));
            return Value(std::move(items));
        }
        case ValueSpec::Kind::Record: {
            std::vector<Value::Field> fields;
            for (std::size_t i = 0; i < spec.items.size(); ++i)
                fields.push_back({spec.names[i], dataValue(spec.items[i], owner)});
            return Value::record(spec.typeName, std::move(fields));
        }
        default: return spec.plain;
    }
}

std::shared_ptr<DataAsset> FileParser::parseDataAsset(std::string_view text) {
    auto doc = parseJson(text);
    if (!doc) return nullptr;
    if (!doc->is_object()) {
        expected("a data asset ({\"type\": name, \"fields\": {...}})", *doc);
        return nullptr;
    }
    auto& registry = TypeRegistry::instance();
    const TypeInfo* dataAssetType = registry.find<DataAsset>();
    const TypeInfo* type = nullptr;
    if (auto typeName = doc->find("type"); typeName == doc->end()) {
        problem("a data asset needs a \"type\"");
    } else {
        Step step(path_, "type");
        if (!typeName->is_string()) {
            expected("a data asset type name (a string)", *typeName);
        } else {
            const std::string& name = typeName->get_ref<const std::string&>();
            const TypeInfo* found = registry.findByName(name);
            if (!found)
                problem("unknown data asset type " + inQuotes(name) + suggestion(name, typeNames(dataAssetType)));
            else if (!dataAssetType || !found->isA(dataAssetType))
                problem(inQuotes(name) + " is not a data asset type");
            else if (!found->canCreate())
                problem("data asset type " + found->simpleName() +
                        " cannot be made (it is abstract or has no public default constructor)");
            else
                type = found;
        }
    }
    std::vector<FieldSpec> fields;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        const std::string& key = it.key();
        Step step(path_, key);
        if (key == "type") continue;
        if (key != "fields") {
            unknownKey(key, {"type", "fields"});
            continue;
        }
        if (!type) continue;
        if (!it->is_object()) {
            expected("an object of field values", *it);
            continue;
        }
        for (auto f = it->begin(); f != it->end() && !stopped_; ++f) {
            Step fieldStep(path_, f.key());
            const FieldInfo* field = type->findField(f.key());
            if (!field) {
                problem(type->simpleName() + " has no field " + inQuotes(f.key()) + suggestion(f.key(), fieldNames(*type)));
            } else if (field->isEventList) {
                problem(type->simpleName() + "." + field->name + " is an event list; a data asset cannot wire one");
            } else if (auto value = readFieldValue(*f, *type, *field)) {
                fields.push_back({field, std::move(*value)});
            }
        }
    }
    if (failed_ || !type) return nullptr;
    std::unique_ptr<Object> made;
    try {
        made = type->create();
    } catch (const std::exception& e) {
        problem("making " + type->simpleName() + " failed: " + e.what());
        return nullptr;
    }
    auto* raw = dynamic_cast<DataAsset*>(made.get());
    if (!raw) {
        problem(type->simpleName() + " does not derive from DataAsset");
        return nullptr;
    }
    made.release();
    std::shared_ptr<DataAsset> asset(raw);
    for (const FieldSpec& field : fields) {
        try {
            field.field->set(asset.get(), dataValue(field.value, *asset));
        } catch (const std::exception& e) {
            problemAt("fields." + field.field->name, e.what());
        }
    }
    if (failed_) return nullptr;
    return asset;
}

}  // namespace

// ---- the reader's shared state

std::shared_ptr<Template> ContentReader::State::templateAt(std::string_view path, std::string& why) {
    const std::string key = normalized(path);
    if (assets.isCached(key)) {
        auto cached = assets.load(key, why);
        auto found = std::dynamic_pointer_cast<Template>(cached);
        if (!found && cached) why = inQuotes(key) + " is a " + std::string(cached->typeName()) + ", not a template";
        return found;
    }
    if (!assets.resolve(path, why)) return nullptr;
    return readNested(key, "template", why, [&](std::string_view text) -> std::shared_ptr<Template> {
        auto description = FileParser(*this, key, FileParser::Kind::Template).parseObjects(text);
        return description ? std::make_shared<Template>(std::move(description)) : nullptr;
    });
}

std::shared_ptr<DataAsset> ContentReader::State::dataAssetAt(const std::string& key, std::string& why) {
    return readNested(key, "data asset", why, [&](std::string_view text) {
        return FileParser(*this, key, FileParser::Kind::DataAsset).parseDataAsset(text);
    });
}

std::shared_ptr<Asset> ContentReader::State::assetAt(std::string_view path, std::string& why) {
    const std::string key = normalized(path);
    if (assets.isCached(key)) return assets.load(key, why);
    // The path first, so one that leaves the folder says so whatever its kind.
    if (!assets.resolve(path, why)) return nullptr;
    if (std::filesystem::path(key).extension() == ".asset") return dataAssetAt(key, why);
    return assets.load(key, why);
}

// ---- ContentReader

ContentReader::ContentReader(AssetDatabase& assets) : state_(std::make_unique<State>(assets)) {}
ContentReader::~ContentReader() = default;

std::shared_ptr<const SceneDescription> ContentReader::readScene(std::string_view path) {
    std::string why;
    auto text = state_->assets.readFile(path, why);
    if (!text) {
        state_->problems.push_back({std::string(path), "", why});
        return nullptr;
    }
    return parseScene(normalized(path), *text);
}

std::shared_ptr<const SceneDescription> ContentReader::parseScene(std::string_view file, std::string_view text) {
    return FileParser(*state_, std::string(file), FileParser::Kind::Scene).parseObjects(text);
}

std::shared_ptr<Template> ContentReader::readTemplate(std::string_view path) {
    std::string why;
    const std::size_t before = state_->problems.size();
    auto found = state_->templateAt(path, why);
    // A template that was read and refused has listed its own problems.
    if (!found && state_->problems.size() == before) state_->problems.push_back({normalized(path), "", why});
    return found;
}

std::shared_ptr<DataAsset> ContentReader::parseDataAsset(std::string_view file, std::string_view text) {
    std::string key = normalized(file);
    state_->reading.push_back(key);
    auto made = FileParser(*state_, key, FileParser::Kind::DataAsset).parseDataAsset(text);
    state_->reading.pop_back();
    return made;
}

std::optional<BuildList> ContentReader::readBuildList() {
    const std::string file = "build.json";
    auto& problems = state_->problems;
    auto problemAt = [&](std::string place, std::string message) {
        problems.push_back({file, std::move(place), std::move(message)});
    };
    std::string why;
    auto text = state_->assets.readFile(file, why);
    if (!text) {
        problemAt("", why);
        return std::nullopt;
    }
    Json doc;
    try {
        doc = Json::parse(text->begin(), text->end());
    } catch (const Json::parse_error& e) {
        problemAt(json_messages::positionWithByte(*text, e.byte), "malformed JSON: " + parseReason(e.what()));
        return std::nullopt;
    } catch (const Json::exception& e) {
        problemAt("", "malformed JSON: " + parseReason(e.what()));
        return std::nullopt;
    }
    if (!doc.is_object()) {
        problemAt("", "expected a build list ({\"scenes\": [...]}), found " + describe(doc));
        return std::nullopt;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes") problemAt(it.key(), "unknown key " + inQuotes(it.key()) + "; known keys: scenes");
    auto scenes = doc.find("scenes");
    if (scenes == doc.end() || !scenes->is_array()) {
        problemAt("scenes", scenes == doc.end() ? "a build list needs \"scenes\": [...]"
                                                : "expected an array of scenes, found " + describe(*scenes));
        return std::nullopt;
    }
    BuildList list;
    std::unordered_map<std::string, std::string> names;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const std::string place = "scenes[" + std::to_string(i) + "]";
        const Json& entry = (*scenes)[i];
        BuildEntry made{"", "", 3};
        if (!entry.is_object()) {
            problemAt(place, "expected a scene ({\"name\", \"path\", \"loadFrames\", \"unloadFrames\"}), found " +
                                 describe(entry));
            list.add(std::move(made));
            continue;
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            const std::string at = place + "." + key;
            const Json& value = *it;
            if (key == "name") {
                if (value.is_string() && !value.get_ref<const std::string&>().empty())
                    made.name = value.get<std::string>();
                else
                    problemAt(at, "expected a scene name (a non-empty string), found " + describe(value));
            } else if (key == "path") {
                if (!value.is_string()) {
                    problemAt(at, "expected a content path (a string), found " + describe(value));
                    continue;
                }
                made.path = value.get<std::string>();
                if (!state_->assets.resolve(made.path, why)) problemAt(at, why);
            } else if (key == "loadFrames" || key == "unloadFrames") {
                constexpr std::int64_t most = 600;
                if (value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= most &&
                    !(value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(most)))
                    (key == "loadFrames" ? made.loadFrames : made.unloadFrames) =
                        static_cast<int>(value.get<std::int64_t>());
                else
                    problemAt(at, "expected a frame count from 0 to " + std::to_string(most) + ", found " +
                                      describe(value));
            } else {
                problemAt(at, "unknown key " + inQuotes(key) + suggestion(key, {"name", "path", "loadFrames", "unloadFrames"}) +
                                  "; known keys: name, path, loadFrames, unloadFrames");
            }
        }
        if (!entry.contains("name")) problemAt(place, "a scene needs a \"name\"");
        if (!entry.contains("path")) problemAt(place, "a scene needs a \"path\"");
        if (!made.name.empty()) {
            auto [seen, added] = names.try_emplace(made.name, place);
            if (!added) problemAt(place + ".name", "scene name " + inQuotes(made.name) + " is already used at " + seen->second);
        }
        list.add(std::move(made));
    }
    return list;
}

const std::vector<ContentProblem>& ContentReader::problems() const { return state_->problems; }
void ContentReader::clearProblems() { state_->problems.clear(); }

}  // namespace arbook::engine
