#pragma once
// The scene file reader's inner parts, shared by the files that read objects
// and components, values and references, and data assets. Included only by
// those files: it brings the JSON libraries with it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/json_messages.hpp"
#include "platform/core/message_text.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/data_asset.hpp"
#include "platform/scene/field_shape.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/scene/scene_file_json.hpp"
#include "platform/scene/template_copy.hpp"

namespace arbook::engine {

namespace scene_file {

// The small files read with nlohmann (the build list). It keeps the file's
// key order, as the scene reader does, so fields are set in written order.
using OrderedJson = nlohmann::ordered_json;
using Limits = ContentLimits;

std::string normalized(std::string_view path);
// Templates that are model files rather than JSON (".glb", ".gltf").
bool isModelFile(std::string_view path);
using engine::inQuotes;
using engine::suggestion;
using json_messages::describe;
using json_messages::numberText;
// The same words for a value of the parsed document.
std::string numberText(Json j);
std::string describe(Json j);
std::vector<std::string> fieldNames(const TypeInfo& type);
std::vector<std::string> methodNames(const TypeInfo& type);
// Simple names of the registered types derived from `root`.
std::vector<std::string> typeNames(const TypeInfo* root);
std::size_t sharedSimpleNames(std::string_view name);
bool toFloat(double d, float& out);
// Why an object of this name could not be reached by a path (sessions, Find)
// or shown on one line; nullopt for a usable name.
std::optional<std::string> objectNameProblem(std::string_view name);
// The rotation four numbers stand for, scaled to unit length as engines do;
// nullopt for all zeros, which is no rotation at all.
std::optional<Quaternion> unitQuaternion(const float* v);
std::optional<Color> hexColor(std::string_view text);
// An asset's field value, with the assets it names kept alive by `owner`.
Value dataValue(const ValueDesc& desc, DataAsset& owner);

// "objects[2].components[0].fields.speed", built only when a message needs it.
// A place kept for later (an id, a reference resolved at the end) is a mark:
// its steps are copied into one list for the whole file, not into a string.
class JsonPath {
public:
    struct Mark {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::int32_t prefix = -1;
    };

    void reset(std::string prefix = {}) {
        prefix_ = -1;
        if (!prefix.empty()) {
            prefixes_.push_back(std::move(prefix));
            prefix_ = static_cast<std::int32_t>(prefixes_.size()) - 1;
        }
        depth_ = 0;
    }
    // A step is taken for every key and item read, so it only writes a slot
    // of a list that grows when a deeper place than before is reached.
    // Each part is stored on its own: a step built whole and copied in is
    // read back wider than it was written, which stalls the store.
    void push(std::string_view key) {
        Step& step = slot();
        step.key = key;
        step.isIndex = false;
    }
    void push(std::size_t index) {
        Step& step = slot();
        step.index = index;
        step.isIndex = true;
    }
    void pop() { --depth_; }
    std::string str() const { return text(prefix_, steps_.data(), depth_); }

    Mark mark() {
        Mark m{static_cast<std::uint32_t>(kept_.size()), static_cast<std::uint32_t>(depth_), prefix_};
        kept_.insert(kept_.end(), steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(depth_));
        return m;
    }
    std::string str(Mark m) const { return text(m.prefix, kept_.data() + m.first, m.count); }

private:
    struct Step {
        std::string_view key;
        std::size_t index;
        bool isIndex;
    };
    std::string text(std::int32_t prefix, const Step* steps, std::size_t count) const {
        std::string out = prefix < 0 ? std::string() : prefixes_[static_cast<std::size_t>(prefix)];
        for (const Step* step = steps; step != steps + count; ++step) {
            if (step->isIndex) {
                out += "[" + std::to_string(step->index) + "]";
            } else {
                if (!out.empty()) out += '.';
                out += step->key;
            }
        }
        return out;
    }
    Step& slot() {
        if (depth_ == steps_.size()) [[unlikely]]
            grow();
        return steps_[depth_++];
    }
    [[gnu::cold, gnu::noinline]] void grow() { steps_.resize(steps_.size() * 2 + 16); }
    std::int32_t prefix_ = -1;
    std::vector<std::string> prefixes_;
    std::vector<Step> steps_;  // the first depth_ are the current place
    std::size_t depth_ = 0;
    std::vector<Step> kept_;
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

// Ids, targets and methods view the document's strings (or the reader's
// copies of integer ids), which live as long as the reading.
struct IdEntry {
    bool isComponent = false;
    int index = -1;
};

// The ids of one file, looked up once per reference and listener: a flat
// table of small slots probed in place (a scene of many objects has as many
// ids), the ids themselves in the order they were given.
class IdTable {
public:
    // The entry of `id` and whether it was added by this call.
    std::pair<const IdEntry*, bool> insert(std::string_view id, const IdEntry& entry) {
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        const std::uint32_t hash = hashOf(id);
        for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.entry == 0) {
                entries_.push_back({id, entry});
                slot = {hash, static_cast<std::uint32_t>(entries_.size())};
                return {&entries_.back().entry, true};
            }
            if (slot.hash == hash && entries_[slot.entry - 1].id == id)
                return {&entries_[slot.entry - 1].entry, false};
        }
    }
    const IdEntry* find(std::string_view id) const {
        if (slots_.empty()) return nullptr;
        const std::uint32_t hash = hashOf(id);
        for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[at];
            if (slot.entry == 0) return nullptr;
            if (slot.hash == hash && entries_[slot.entry - 1].id == id)
                return &entries_[slot.entry - 1].entry;
        }
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t entry = 0;  // its index in entries_ plus one; 0 for a free slot
    };
    struct Entry {
        std::string_view id;
        IdEntry entry;
    };
    static std::uint32_t hashOf(std::string_view id) {
        const std::size_t h = std::hash<std::string_view>{}(id);
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }
    void grow() {
        std::vector<Slot> slots(std::max<std::size_t>(16, slots_.size() * 2));
        for (const Slot& slot : slots_) {
            if (slot.entry == 0) continue;
            std::size_t at = slot.hash & (slots.size() - 1);
            while (slots[at].entry != 0) at = (at + 1) & (slots.size() - 1);
            slots[at] = slot;
        }
        slots_ = std::move(slots);
    }
    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
};

struct PendingRef {
    std::string_view id;
    JsonPath::Mark place;
    const FieldShape* shape = nullptr;
};

struct PendingWire {
    int component = -1;
    std::size_t event = 0;
    std::size_t wire = 0;
    std::string_view target;
    std::string_view method;
    std::optional<Json> argument;
    JsonPath::Mark place;
    const FieldShape* shape = nullptr;
};

struct ComponentTypeLookup {
    const TypeInfo* type = nullptr;
    std::string error;
};

}  // namespace scene_file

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
    std::unordered_map<std::string, scene_file::ComponentTypeLookup> componentTypes;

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
        if (reading.size() >= static_cast<std::size_t>(ContentLimits::maxTemplateChain)) {
            why = "templates and data assets are nested more than " +
                  std::to_string(ContentLimits::maxTemplateChain) + " deep";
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
            why = std::string(kind) + " " + scene_file::inQuotes(key) + " has problems";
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

namespace scene_file {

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
                {file_, "",
                 "more problems are not listed (the first " + std::to_string(Limits::maxProblems) + " are)"});
            return;
        }
        state_.problems.push_back({file_, std::move(place), std::move(message)});
    }
    void problem(std::string message) { problemAt(path_.str(), std::move(message)); }
    void expected(const std::string& what, Json found) {
        problem("expected " + what + ", found " + describe(found));
    }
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
        std::string place, error;
        auto root = document_.parse(text, place, error);
        if (!root) problemAt(std::move(place), std::move(error));
        return root;
    }

    // ---- objects
    void readObject(Json j, int parent, int depth, int slot);
    int includeTemplate(Json value, int parent, int depth);
    int addObject(int parent) {
        out_->objects.emplace_back();
        out_->objects.back().parent = parent;
        return static_cast<int>(out_->objects.size()) - 1;
    }
    void readTransform(Json j, ObjectDesc& object);
    // What a value should have been, put in words only when it was not.
    struct Wanted {
        Wanted(const char* words) : text(words) {}
        Wanted(const FieldShape& of) : shape(&of) {}
        std::string str() const { return shape ? shape->expected() : std::string(text); }
        const char* text = nullptr;
        const FieldShape* shape = nullptr;
    };
    bool readFloats(Json j, std::size_t count, float* out, Wanted what);
    void registerId(Json j, bool isComponent, int index);
    void readComponent(Json j, int object, int slot);
    const TypeInfo* componentType(std::string_view name);
    void readFields(Json j, int component, const TypeInfo& type);
    void readEventList(Json j, int component, const FieldInfo& field);
    // Each reads a value into `out`, a fresh ValueDesc, and says whether it
    // could; a value that could not be read is left to be thrown away.
    bool readFieldValue(Json j, const TypeInfo& owner, const FieldInfo& field, ValueDesc& out);
    bool readValue(Json j, const FieldShape& shape, int depth, ValueDesc& out);
    bool readReference(Json j, const FieldShape& shape, ValueDesc& out);
    bool readRecord(Json j, const FieldShape& shape, int depth, ValueDesc& out);

    // ---- references, once every id is known
    void resolveAll();
    void resolve(ValueDesc& desc);
    void resolvePending(ValueDesc& desc);
    void resolveWire(const PendingWire& pending);
    // Sets `desc` to what `id` names, for a field of `shape`. While the file
    // is read (no `place`) false means "not yet": the reference waits for the
    // end. With a place, a reference that cannot resolve reports why.
    bool resolveId(std::string_view id, const FieldShape& shape, ValueDesc& desc,
                   const JsonPath::Mark* place);
    // A listener without an argument whose target is known already is wired
    // on the spot; false leaves it for the end.
    bool wireNow(const PendingWire& pending, WireDesc& wire);
    bool methodFits(const TypeInfo& type, std::string_view method, const FieldShape& event);
    static void offset(ValueDesc& desc, int objectBase, int componentBase);
    // Each object's components in file order, chained as they are read.
    void linkComponent(int component);

    ContentReader::State& state_;
    std::string file_;
    Kind kind_;
    std::vector<ContentProblem>* sink_;
    JsonDocument document_;
    JsonPath path_;
    std::size_t problemCount_ = 0;
    bool failed_ = false;
    bool stopped_ = false;
    bool capped_ = false;

    std::shared_ptr<SceneDescription> out_;
    // An id as the file writes it: a string of the document, or an integer's
    // text kept here.
    std::string_view idText(Json j) {
        if (isString(j)) return stringOf(j);
        return integerIds_.emplace_back(numberText(j));
    }
    IdTable ids_;
    std::deque<std::string> integerIds_;
    std::vector<PendingRef> pendingRefs_;
    std::vector<PendingWire> pendingWires_;
    std::vector<int> firstComponent_;  // per object, then chained through nextComponent_
    std::vector<int> lastComponent_;
    std::vector<int> nextComponent_;
    struct MethodCheck {
        const TypeInfo* type;
        const FieldShape* event;
        std::string_view method;
        bool fits;
    };
    std::vector<MethodCheck> methodChecks_;
    struct RecentType {
        std::string_view name;
        const ComponentTypeLookup* lookup = nullptr;
    };
    std::array<RecentType, 8> recentTypes_{};
    std::size_t nextRecentType_ = 0;
    // The shapes of the fields met last, by the field's address.
    const FieldShape& shapeFor(const FieldInfo& field) {
        ShapeSlot& slot =
            shapeSlots_[(reinterpret_cast<std::uintptr_t>(&field) / alignof(FieldInfo)) % shapeSlots_.size()];
        if (slot.field != &field) slot = {&field, &state_.shapeFor(field)};
        return *slot.shape;
    }
    struct ShapeSlot {
        const FieldInfo* field = nullptr;
        const FieldShape* shape = nullptr;
    };
    std::array<ShapeSlot, 64> shapeSlots_{};

    const TypeInfo* gameObjectType_ = nullptr;
    const TypeInfo* transformType_ = nullptr;
    const TypeInfo* componentType_ = nullptr;
    const TypeInfo* behaviourType_ = nullptr;
};

}  // namespace scene_file

}  // namespace arbook::engine
