/*
 * Makes live copies of object trees, either from an existing GameObject or from the description
 * held by a Template. Both forms of instantiate open a Batch, build the tree in the scene chosen
 * by sceneFor, add "(Clone)" to the root's name and let place set the final pose. For a live
 * original, TreeCopier builds the objects, then the components, then the field values, redirecting
 * references that point inside the tree to their copies.
 */
#include "platform/scene/template_copy.hpp"

#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "platform/core/event_list.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/scene_description.hpp"

ARBOOK_REGISTER(arbook::engine::Template) { t.object().base<arbook::engine::Asset>(); }

namespace arbook::engine {

namespace {

// One shared empty description replaces a missing one, so description_ is not null after either
// constructor and can be dereferenced without a test.
const std::shared_ptr<const SceneDescription>& emptyDescription() {
    static const auto none = std::make_shared<const SceneDescription>();
    return none;
}

// Awake and enable wait until the whole copy exists, however the copy ends.
class Batch {
public:
    explicit Batch(World& world) : world_(world) { world_.beginBatch(); }
    ~Batch() { world_.endBatch(); }
    // A copied Batch would end the same batch twice.
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    World& world_;
};

// The original root's placement in both local and world terms; place picks the set that suits the
// new parent.
struct Pose {
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale;
    Vector3 position;
    Quaternion rotation;
    Vector3 lossyScale;
};

// Take an original at local (1, 0, 0) and world (6, 0, 0), and a new parent at (10, 0, 0) with no
// rotation or scaling. Without worldPositionStays the copy keeps its local values and lands at
// world (11, 0, 0); with it, or without a parent, it lands at (6, 0, 0).
void place(GameObject& copy, const Pose& original, const std::optional<Vector3>& position,
           const std::optional<Quaternion>& rotation, Transform* parent, bool worldPositionStays) {
    Transform& t = copy.transform();
    if (parent && !worldPositionStays) {
        t.setLocalPosition(original.localPosition);
        t.setLocalRotation(original.localRotation);
        t.setLocalScale(original.localScale);
        t.setParent(parent, false);
    } else {
        // The copy has no parent at this moment, so its local values are its world values;
        // setParent with true then keeps them while attaching.
        t.setLocalPosition(original.position);
        t.setLocalRotation(original.rotation);
        // With no parent the original's own scale is used, not the one compounded from its
        // ancestors: a local scale of 1 under a parent scaled by 2 gives a copy of scale 1.
        t.setLocalScale(parent ? original.lossyScale : original.localScale);
        if (parent) t.setParent(parent, true);
    }
    // Applied after parenting, so an explicit position or rotation overrides whichever branch ran.
    if (position) t.setPosition(*position);
    if (rotation) t.setRotation(*rotation);
}

// Puts the copy in its future parent's scene, falling back to the active scene.
Scene& sceneFor(World& world, Transform* parent) {
    if (parent && parent->gameObject().scene()) return *parent->gameObject().scene();
    return world.activeScene();
}

// Copies one live tree; remembers which copy stands for which original so
// references inside the tree can follow.
class TreeCopier {
public:
    explicit TreeCopier(World& world) : world_(world), assets_(world.findService<AssetDatabase>()) {}

    // The order of the three passes matters. A field may refer to an object or component anywhere
    // in the tree, so copies_ has to be complete before the first field is copied.
    GameObject& copy(const GameObject& original, Scene& scene) {
        GameObject& root = makeObject(original, scene);
        objects_.push_back({&original, &root});
        // Breadth first keeps every parent ahead of its children and each
        // child list in order.
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            // The pair is copied out because the push_back below may reallocate objects_. The list
            // grows while it is walked: for A with children B and C, and D under B, the order is
            // A, B, C, D.
            auto [from, to] = objects_[i];
            for (Transform* child : from->transform().children()) {
                GameObject& made = makeObject(child->gameObject(), scene);
                // False keeps the local pose that makeObject has just copied.
                made.transform().setParent(&to->transform(), false);
                objects_.push_back({&child->gameObject(), &made});
            }
        }
        for (auto [from, to] : objects_) copyComponents(*from, *to);
        for (const ComponentPair& pair : components_) copyFields(pair);
        return root;
    }

private:
    struct ComponentPair {
        Component* from;
        Component* to;
        const TypeInfo* type;
    };

    GameObject& makeObject(const GameObject& original, Scene& scene) {
        GameObject& made = world_.createObject(original.name(), &scene);
        made.setTag(original.tag());
        made.setLayer(original.layer());
        Transform& from = original.transform();
        Transform& to = made.transform();
        to.setLocalPosition(from.localPosition());
        to.setLocalRotation(from.localRotation());
        to.setLocalScale(from.localScale());
        if (!original.activeSelf()) made.setActive(false);
        // Object and transform are both recorded, since a field may refer to either. The transform
        // comes with the new object and is skipped by copyComponents.
        copies_[original.handle().get()] = made.handle();
        copies_[from.handle().get()] = to.handle();
        return made;
    }

    void copyComponents(const GameObject& from, GameObject& to) {
        auto& registry = TypeRegistry::instance();
        for (const auto& owned : from.components()) {
            Component* original = owned.get();
            if (dynamic_cast<Transform*>(original)) continue;
            const TypeInfo* type = registry.findFor(*original);
            // A component that cannot be made is left out with a warning. It gets no entry in
            // copies_, so references to it in the copy still point at the original.
            std::unique_ptr<Object> made = type && type->canCreate() ? type->create() : nullptr;
            auto* component = dynamic_cast<Component*>(made.get());
            if (!component) {
                Log::warning("instantiate: " + from.path() + ": " + std::string(original->typeName()) +
                             " is not a registered component that can be made; it was not copied");
                continue;
            }
            // Ownership moves from the Object pointer to a Component pointer. Until here made
            // still owns the object, so the early continue above cleans it up.
            made.release();
            to.attach(std::unique_ptr<Component>(component));
            copies_[original->handle().get()] = component->handle();
            components_.push_back({original, component, type});
        }
    }

    void copyFields(const ComponentPair& pair) {
        GameObject& owner = pair.to->gameObject();
        for (const FieldInfo* field : pair.type->fields()) {
            // The try covers a single field, so one that throws is logged and the remaining fields
            // are still copied.
            try {
                if (field->isEventList) {
                    copyWired(*field->eventList(pair.from), *field->eventList(pair.to), owner);
                } else if (field->readable && field->writable) {
                    field->set(pair.to, remap(field->get(static_cast<const Component*>(pair.from)), owner));
                }
            } catch (const std::exception& e) {
                Log::error("instantiate: " + owner.path() + ": " + e.what());
            }
        }
    }

    void copyWired(EventListBase& from, EventListBase& to, GameObject& owner) {
        to.setLabel(std::string(from.label()));
        for (const WiredListener& wired : from.wired()) {
            ObjectHandle target = wired.target;
            if (!target || !target->object) continue;  // it would never run again either
            // A listener inside the tree is swapped for its copy; one outside stays shared with
            // the original.
            if (auto it = copies_.find(target.get()); it != copies_.end()) target = it->second;
            std::optional<Value> argument;
            if (wired.argument) argument = remap(*wired.argument, owner);
            if (auto refused = to.addWired(std::move(target), wired.method, std::move(argument)))
                Log::error("instantiate: " + owner.path() + ": " + *refused);
        }
    }

    // Returns the value as the copy should hold it. Lists and records are rebuilt item by item so
    // that nested references are followed: a list of a child and an outside object becomes the
    // child's copy and the same outside object. Empty and dead references pass through unchanged.
    Value remap(Value value, GameObject& owner) {
        switch (value.kind()) {
            case ValueKind::Object: {
                const Value::ObjectRef& ref = value.asObject();
                if (!ref.handle || !ref.handle->object) return value;
                if (auto it = copies_.find(ref.handle.get()); it != copies_.end())
                    return Value::object(it->second, ref.typeName);
                if (auto* asset = dynamic_cast<Asset*>(ref.handle->object)) retain(*asset, owner);
                return value;
            }
            case ValueKind::List: {
                Value::List items;
                items.reserve(value.asList().size());
                for (const Value& item : value.asList()) items.push_back(remap(item, owner));
                return Value(std::move(items));
            }
            case ValueKind::Record: {
                const Value::Record& record = value.asRecord();
                std::vector<Value::Field> fields;
                fields.reserve(record.fields.size());
                for (const Value::Field& f : record.fields) fields.push_back({f.name, remap(f.value, owner)});
                return Value::record(record.typeName, std::move(fields));
            }
            default:
                return value;
        }
    }

    // The copy keeps the assets it references alive, as the original does;
    // only the database knows the owning pointer.
    void retain(const Asset& asset, GameObject& owner) {
        // The cache test comes first, so that load is not asked for an asset the database does not
        // already hold.
        if (!assets_ || asset.assetPath().empty() || !assets_->isCached(asset.assetPath())) return;
        std::string error;
        auto shared = assets_->load(asset.assetPath(), error);
        // The database may hold a different object under the same path; retaining that one would
        // not keep this asset alive.
        if (shared.get() == &asset) owner.retain(std::move(shared));
    }

    World& world_;
    AssetDatabase* assets_;
    // Keyed by the address behind the original's handle, so objects, transforms and other
    // components share one map.
    std::unordered_map<const detail::Anchor*, ObjectHandle> copies_;
    // Both the work queue of the breadth-first walk and the list of pairs for the component pass.
    std::vector<std::pair<const GameObject*, GameObject*>> objects_;
    std::vector<ComponentPair> components_;
};

}  // namespace

Template::Template() : description_(emptyDescription()) {}

Template::Template(std::shared_ptr<const SceneDescription> description)
    : description_(description ? std::move(description) : emptyDescription()) {}

// A template without objects answers with its own name.
const std::string& Template::rootName() const {
    return description_->objects.empty() ? name() : description_->objects.front().name;
}

GameObject& instantiate(const GameObject& original, std::optional<Vector3> position,
                        std::optional<Quaternion> rotation, Transform* parent, bool worldPositionStays) {
    World& world = World::current();
    // Ends when the function returns, after place, so awake and enable see the final name, parent
    // and pose.
    Batch batch(world);
    const Transform& from = original.transform();
    const Pose pose{from.localPosition(), from.localRotation(), from.localScale(),
                    from.position(),      from.rotation(),      from.lossyScale()};
    GameObject& root = TreeCopier(world).copy(original, sceneFor(world, parent));
    // Only the root is renamed: "Enemy" becomes "Enemy(Clone)", and its children keep their names.
    root.setName(original.name() + "(Clone)");
    place(root, pose, position, rotation, parent, worldPositionStays);
    return root;
}

GameObject& instantiate(const Template& original, std::optional<Vector3> position,
                        std::optional<Quaternion> rotation, Transform* parent, bool worldPositionStays) {
    const SceneDescription& description = original.description();
    // Checked before anything is made, because the code below takes the first object as the root.
    if (description.objects.empty())
        throw std::invalid_argument("template '" + original.name() + "' holds no objects");
    World& world = World::current();
    Batch batch(world);
    auto made = description.instantiate(sceneFor(world, parent));
    GameObject& root = *made.front();
    root.setName(root.name() + "(Clone)");
    const ObjectDesc& desc = description.objects.front();
    // The description's root has no parent, so its local and world values are the same and fill
    // both halves of the pose.
    const Pose pose{desc.position, desc.rotation, desc.scale, desc.position, desc.rotation, desc.scale};
    place(root, pose, position, rotation, parent, worldPositionStays);
    return root;
}

}  // namespace arbook::engine
