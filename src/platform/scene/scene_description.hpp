#pragma once
// A scene or template file as the loader checked it: every object, component,
// field value and event wiring, ready to be made in one go. References point
// at objects and components by their index in the description, so one
// description makes any number of independent copies.
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/value.hpp"

namespace arbook::engine {

class Asset;
class FieldInfo;
class GameObject;
class Scene;
class TypeInfo;

struct ValueDesc {
    enum class Kind : std::uint8_t {
        Plain,      // `plain` as it is
        Object,     // the object at `index`
        Transform,  // the transform of the object at `index`
        Component,  // the component at `index`
        Asset,      // `asset` (data assets, templates and every other kind)
        List,       // `items`
        Record,     // `items` named by `names`, of type `typeName`
        Pending     // a reference the reader has not resolved yet; never in a finished description
    };
    Kind kind = Kind::Plain;
    int index = -1;
    Value plain;
    std::shared_ptr<Asset> asset;
    std::string typeName;  // a reference's declared type, a record's type
    std::vector<ValueDesc> items;
    std::vector<std::string> names;
};

struct FieldDesc {
    const FieldInfo* field = nullptr;
    ValueDesc value;
};

struct WireDesc {
    int target = -1;
    bool targetIsComponent = false;
    std::string method;
    std::optional<ValueDesc> argument;
};

// The lists below take their memory from the description's store when the
// reader makes them (see SceneDescription::memory) and from the heap when
// made any other way.
struct EventDesc {
    const FieldInfo* field = nullptr;
    std::pmr::vector<WireDesc> wires;
};

struct ComponentDesc {
    ComponentDesc() = default;
    explicit ComponentDesc(std::pmr::memory_resource* memory) : fields(memory), events(memory) {}

    const TypeInfo* type = nullptr;
    int object = -1;
    // Its index in its object's "components" array in the file; -1 when a
    // template brought it in.
    int slot = -1;
    bool enabled = true;
    std::pmr::vector<FieldDesc> fields;  // in file order
    std::pmr::vector<EventDesc> events;
};

struct ObjectDesc {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;  // 0 to 31
    bool active = true;
    int parent = -1;  // an earlier object, or -1 at the root
    // Its index in the file's "objects" array or its parent's "children".
    int slot = -1;
    // Brought in by a template below the template's root, so not in this file.
    bool fromTemplate = false;
    Vector3 position{};
    Quaternion rotation = Quaternion::identity();
    Vector3 scale = Vector3::one();
};

class SceneDescription {
public:
    // Where the reader puts the components' fields and listeners: one store
    // for the whole file, given back at once with the description. It is
    // declared first so that it outlives every list that uses it.
    std::shared_ptr<std::pmr::monotonic_buffer_resource> memory;
    std::string file;                 // content-relative, for messages
    std::vector<ObjectDesc> objects;  // parents before their children
    std::vector<ComponentDesc> components;
    int depth = 0;  // deepest nesting, roots at 1

    // Makes every object into `scene`, roots at its root, and returns them by
    // index. Call it inside a creation batch (World::beginBatch) so no
    // component runs before every reference is set.
    std::vector<GameObject*> instantiate(Scene& scene) const;

    // Where an object or component stands in the file, as a JSON path:
    // "objects[1].children[0].components[2]". What a template brought in is
    // placed at the template's entry: "objects[3].template".
    std::string placeOfObject(int object) const;
    std::string placeOfComponent(int component) const;
};

}  // namespace arbook::engine
