/*
 * Reads the object tree of a scene or template into a flat SceneDescription, where objects and
 * components lie in two lists and refer to each other by index. The walk is depth first: an object
 * is added, then its components with their fields and listeners, then its children. A template's
 * objects are copied in with their indices shifted. Ids are recorded on the way, and listeners
 * that cannot be wired at once wait until the walk is over. Most problems are reported without
 * ending the walk, so one pass can find several; stopped_ ends it early, and failed_ withholds the
 * result.
 */
#include "platform/scene/scene_file_parser.hpp"

#include <algorithm>

namespace arbook::engine::scene_file {

// Returns null when the text does not parse, has the wrong outer shape, or failed_ is set by the
// end. A description with failures is never handed out, even though it was partly filled.
std::shared_ptr<const SceneDescription> FileParser::parseObjects(std::string_view text) {
    auto doc = parseJson(text);
    if (!doc) return nullptr;
    out_ = std::make_shared<SceneDescription>();
    // Fields and listeners take a few times the text's size, in blocks
    // that double from one as large as the text.
    out_->memory =
        std::make_shared<std::pmr::monotonic_buffer_resource>(std::max<std::size_t>(text.size(), 1024));
    out_->file = file_;
    const char* what = kind_ == Kind::Template ? "a template" : "a scene file";
    if (!isObject(*doc)) {
        expected(std::string(what) + " ({\"objects\": [...]})", *doc);
        return nullptr;
    }
    std::optional<Json> objects;
    // The array is only noted here and read afterwards, so unknown keys beside it are reported
    // wherever they stand in the file.
    forEachMember(*doc, [&](std::string_view key, Json value) {
        Step step(path_, key);
        if (keyIs(key, "objects"))
            objects = value;
        else
            unknownKey(key, {"objects"});
    });
    if (!objects) {
        problem(std::string(what) + " needs \"objects\": [...]");
        return nullptr;
    }
    {
        // The block ends the "objects" step before resolveAll runs, so that step is not left on
        // the path.
        Step step(path_, "objects");
        if (!isArray(*objects)) {
            expected("an array of objects", *objects);
            return nullptr;
        }
        const simdjson::dom::array list = arrayOf(*objects);
        // Reported without returning, so the entries are still read and their own problems show up
        // in the same pass.
        if (kind_ == Kind::Template && list.size() != 1)
            problem("a template has exactly one root object, found " + std::to_string(list.size()));
        std::size_t i = 0;
        for (Json object : list) {
            if (stopped_) break;
            Step item(path_, i);
            // Parent -1 marks a root, depth counts from 1, and the slot is the entry's place in
            // its JSON array.
            readObject(object, -1, 1, static_cast<int>(i++));
        }
    }
    // An id may be defined further down than its use, so what is still open is settled after the
    // whole walk. A stopped walk has not seen all ids, and settling then could report ids as
    // missing that are in the file.
    if (!stopped_) resolveAll();
    if (failed_) return nullptr;
    return out_;
}

// Adds one object and its subtree. `parent` is -1 or the index of an object already in the list.
// The object is added before its children are read, so they can refer to it by index.
void FileParser::readObject(Json j, int parent, int depth, int slot) {
    if (stopped_) return;
    if (!isObject(j)) {
        expected("an object", j);
        return;
    }
    // Depth equal to the limit is still accepted. Going past it stops the whole file, not just
    // this branch, which also bounds the recursion of readObject.
    if (depth > Limits::maxDepth) {
        problem("objects are nested deeper than " + std::to_string(Limits::maxDepth) + " levels");
        stopped_ = true;
        return;
    }
    if (tooMany(out_->objects.size(), Limits::maxObjects, "objects")) return;
    int index;
    // Looked up before the other keys are walked, because they apply to the object made here. A
    // name or tag in the entry thus overrides the one from the template's root, even when written
    // above "template".
    if (auto templ = member(j, "template")) {
        Step step(path_, "template");
        index = includeTemplate(*templ, parent, depth);
    } else {
        index = addObject(parent);
        out_->depth = std::max(out_->depth, depth);
    }
    // For an included template this replaces the slot copied with its root by the entry's own
    // place.
    out_->objects[static_cast<std::size_t>(index)].slot = slot;
    // Kept until the other keys are done. Reading children grows out_->objects, which could move
    // the object that the callback below holds by reference. It also fixes the order: components
    // first, then children, however the file orders them.
    std::optional<Json> components, children;
    forEachMember(j, [&](std::string_view key, Json value) {
        Step step(path_, key);
        ObjectDesc& object = out_->objects[static_cast<std::size_t>(index)];
        if (keyIs(key, "id")) {
            registerId(value, false, index);
        } else if (keyIs(key, "name")) {
            // A refused value leaves the field as it was: the default, or what the template's root
            // brought. The same goes for tag, layer and active below.
            if (!isString(value))
                expected("a string", value);
            else if (auto why = objectNameProblem(stringOf(value)))
                problem("the name " + describe(value) + " " + *why);
            else
                object.name = stringOf(value);
        } else if (keyIs(key, "tag")) {
            if (isNonEmptyString(value))
                object.tag = stringOf(value);
            else
                expected("a tag (a non-empty string)", value);
        } else if (keyIs(key, "layer")) {
            // Cameras draw the layers their culling mask names: 32 of them.
            // Integers past int64 are UINT64 and out of range anyway.
            const bool inRange = value.type() == simdjson::dom::element_type::INT64 &&
                                 value.get_int64().value_unsafe() >= 0 &&
                                 value.get_int64().value_unsafe() <= 31;
            if (inRange)
                object.layer = static_cast<int>(value.get_int64().value_unsafe());
            else
                expected("a layer (an integer from 0 to 31)", value);
        } else if (keyIs(key, "active")) {
            if (isBool(value))
                object.active = boolOf(value);
            else
                expected("bool", value);
        } else if (keyIs(key, "transform")) {
            readTransform(value, object);
        } else if (keyIs(key, "components")) {
            components = value;
        } else if (keyIs(key, "children")) {
            children = value;
        } else if (!keyIs(key, "template")) {
            // "template" was handled before this walk, so it is passed over here and not reported
            // as unknown.
            unknownKey(key, {"id", "name", "tag", "layer", "active", "transform", "components", "children",
                             "template"});
        }
    });
    // On a template entry these are added after the components copied from the template.
    if (components) {
        Step step(path_, "components");
        if (!isArray(*components)) {
            expected("an array of components", *components);
        } else {
            std::size_t i = 0;
            for (Json component : arrayOf(*components)) {
                if (stopped_) break;
                Step item(path_, i);
                readComponent(component, index, static_cast<int>(i++));
            }
        }
    }
    if (children) {
        Step step(path_, "children");
        if (!isArray(*children)) {
            expected("an array of objects", *children);
        } else {
            std::size_t i = 0;
            for (Json child : arrayOf(*children)) {
                if (stopped_) break;
                Step item(path_, i);
                // The parent is passed as an index, not a reference, since each child added may
                // reallocate the object list.
                readObject(child, index, depth + 1, static_cast<int>(i++));
            }
        }
    }
}

// Copies a template's objects and components to the end of this description and returns the index
// of its root. Each refusal returns a fresh object instead, so the caller has a valid index and
// still checks the entry's other keys, components and children.
int FileParser::includeTemplate(Json value, int parent, int depth) {
    if (!isString(value)) {
        expected("a template path (a string)", value);
        return addObject(parent);
    }
    std::string why;
    const std::string_view path = stringOf(value);
    auto found = state_.templateAt(path, why);
    if (!found) {
        // A refused model leaves an empty object in its place: the scene
        // still loads, and the problem is reported without failing it.
        if (isModelFile(path) && state_.assets.resolve(path, why))
            state_.problems.push_back({file_, path_.str(), why, false, true});
        else
            problem(why);
        return addObject(parent);
    }
    const SceneDescription& d = found->description();
    // The template's root sits at the entry's own depth, hence the -1: an entry at depth 3 with a
    // template 4 levels deep reaches 3 - 1 + 4 = 6.
    if (depth - 1 + d.depth > Limits::maxDepth) {
        problem("objects are nested deeper than " + std::to_string(Limits::maxDepth) +
                " levels with template " + inQuotes(found->assetPath()));
        return addObject(parent);
    }
    // These are totals after the copy, while the other calls pass the count before one more is
    // added. The limit is therefore raised by one, so a file that ends exactly at the limit still
    // fits.
    if (tooMany(out_->objects.size() + d.objects.size(), Limits::maxObjects + 1, "objects") ||
        tooMany(out_->components.size() + d.components.size(), Limits::maxComponents + 1, "components"))
        return addObject(parent);
    // Both bases must be taken before anything is copied. With 10 objects present, the template's
    // object 0 becomes 10 and takes the entry's parent, while its object 2 with parent 0 becomes
    // 12 with parent 10.
    const int objectBase = static_cast<int>(out_->objects.size());
    const int componentBase = static_cast<int>(out_->components.size());
    out_->objects.reserve(out_->objects.size() + d.objects.size());
    for (const ObjectDesc& o : d.objects) {
        out_->objects.push_back(o);
        ObjectDesc& copy = out_->objects.back();
        copy.parent = o.parent < 0 ? parent : o.parent + objectBase;
        // The template's root takes the entry's place in this file.
        copy.fromTemplate = o.parent >= 0;
    }
    out_->components.reserve(out_->components.size() + d.components.size());
    for (const ComponentDesc& c : d.components) {
        out_->components.push_back(c);
        ComponentDesc& copy = out_->components.back();
        copy.object += objectBase;
        // The component has no entry in a "components" array of this file, so the slot copied from
        // the template would point to the wrong place.
        copy.slot = -1;
        // References inside field values are indices into the template's own lists and need the
        // same shift as the parents.
        for (FieldDesc& f : copy.fields) offset(f.value, objectBase, componentBase);
        for (EventDesc& e : copy.events)
            for (WireDesc& w : e.wires) {
                // A target counts in one of two lists, so the flag picks the base. An argument may
                // itself hold references and is shifted separately.
                w.target += w.targetIsComponent ? componentBase : objectBase;
                if (w.argument) offset(*w.argument, objectBase, componentBase);
            }
        // Comes after copy.object is shifted, so the component is linked by an index of this
        // description. readComponent keeps the same order.
        linkComponent(static_cast<int>(out_->components.size()) - 1);
    }
    // Counts the template's full depth, so that a template including this one can check the limit
    // without walking the tree again.
    out_->depth = std::max(out_->depth, depth - 1 + d.depth);
    return objectBase;
}

// Shifts the indices inside a value in place, going down through lists and records. With an object
// base of 10, a list of object references [0, 2] becomes [10, 12]. Other kinds are left as they
// are. It must run once per copy, as a second run would shift again.
void FileParser::offset(ValueDesc& desc, int objectBase, int componentBase) {
    switch (desc.kind) {
        case ValueDesc::Kind::Object:
        case ValueDesc::Kind::Transform:
            desc.index += objectBase;
            break;
        case ValueDesc::Kind::Component:
            desc.index += componentBase;
            break;
        case ValueDesc::Kind::List:
        case ValueDesc::Kind::Record:
            for (ValueDesc& item : desc.items) offset(item, objectBase, componentBase);
            break;
        default:
            break;
    }
}

// Needs exactly `count` items and room for as many in `out`. On false, `out` may be partly
// written, so callers use it only after true.
bool FileParser::readFloats(Json j, std::size_t count, float* out, Wanted what) {
    if (!isArray(j) || arrayOf(j).size() != count) {
        expected(what.str(), j);
        return false;
    }
    bool ok = true;
    std::size_t i = 0;
    for (Json item : arrayOf(j)) {
        // The type is tested first because doubleOf reads without checking. A bad item does not
        // end the loop: [1, "a", 1e39] reports both item 1 and item 2.
        if (!isNumber(item) || !toFloat(doubleOf(item), out[i])) {
            Step step(path_, i);
            expected("a number in float range", item);
            ok = false;
        }
        ++i;
    }
    return ok;
}

// Sets only the parts that are given and read without a problem. The others keep their value,
// which for a template entry is that of the template's root.
void FileParser::readTransform(Json j, ObjectDesc& object) {
    if (!isObject(j)) {
        expected("a transform ({\"position\", \"rotation\", \"scale\"})", j);
        return;
    }
    forEachMember(j, [&](std::string_view key, Json value) {
        Step step(path_, key);
        // Four places, enough for the longest case, the quaternion.
        float v[4];
        if (keyIs(key, "position")) {
            if (readFloats(value, 3, v, "a position ([x, y, z])")) object.position = {v[0], v[1], v[2]};
        } else if (keyIs(key, "scale")) {
            if (readFloats(value, 3, v, "a scale ([x, y, z])")) object.scale = {v[0], v[1], v[2]};
        } else if (keyIs(key, "rotation")) {
            const char* what = "a rotation (Euler degrees [x, y, z] or {\"quaternion\": [x, y, z, w]})";
            std::optional<Json> quaternion;
            // The object form counts only when "quaternion" is its sole key; with another key
            // beside it the whole value is refused. distinctKeys lets a key written twice still
            // count as one.
            if (isObject(value) && distinctKeys(value) == 1) quaternion = member(value, "quaternion");
            if (isArray(value)) {
                if (readFloats(value, 3, v, what)) object.rotation = Quaternion::euler(v[0], v[1], v[2]);
            } else if (quaternion) {
                Step inner(path_, "quaternion");
                if (readFloats(*quaternion, 4, v, "a quaternion ([x, y, z, w])")) {
                    // The quaternion need not have unit length: [0, 0, 0, 2] is scaled to [0, 0,
                    // 0, 1]. All zeros have no direction to scale, so the rotation stays as it
                    // was.
                    if (auto unit = unitQuaternion(v))
                        object.rotation = *unit;
                    else
                        problem("a quaternion of all zeros is no rotation; [0, 0, 0, 1] is none");
                }
            } else {
                expected(what, value);
            }
        } else {
            unknownKey(key, {"position", "rotation", "scale"});
        }
    });
}

// Objects and components share one id table, so an object and a component of a file cannot use the
// same id. includeTemplate registers none of the template's ids, so including one template twice
// causes no clash here.
void FileParser::registerId(Json j, bool isComponent, int index) {
    if (!isNonEmptyString(j) && !isInteger(j)) {
        expected("an id (a non-empty string or an integer)", j);
        return;
    }
    const std::string_view id = idText(j);
    auto [entry, added] = ids_.insert(id, IdEntry{isComponent, index});
    if (!added) {
        // The first use is an object's or component's "id" in this file.
        const std::string first =
            entry->isComponent ? out_->placeOfComponent(entry->index) : out_->placeOfObject(entry->index);
        problem("id " + inQuotes(id) + " is already used at " + first + ".id");
    }
}

// Returns null after reporting why the name cannot be used. Results are kept in
// state_.componentTypes, failures with their text too, so the registry search and the suggestion
// are done once per name there, while the problem is reported at each use.
const TypeInfo* FileParser::componentType(std::string_view name) {
    // A file uses a few types over and over: the last ones are kept by name.
    for (const RecentType& recent : recentTypes_)
        if (recent.lookup && recent.name == name) {
            if (!recent.lookup->type) problem(recent.lookup->error);
            return recent.lookup->type;
        }
    auto [it, added] = state_.componentTypes.try_emplace(std::string(name));
    ComponentTypeLookup& lookup = it->second;
    // The slots are filled in turn, so the oldest entry gives way. The entry holds the lookup's
    // address, so it sees the type or error filled in below.
    recentTypes_[nextRecentType_++ % recentTypes_.size()] = {name, &lookup};
    if (added) {
        auto& registry = TypeRegistry::instance();
        const TypeInfo* type = registry.findByName(name);
        // The tests run from unknown to unsuitable, and the first that fails sets the message.
        // lookup.type is set only when all pass, so null means refused.
        if (!type) {
            if (sharedSimpleNames(name) > 1)
                lookup.error = "the component type name " + inQuotes(name) +
                               " is shared by several types; give its full name";
            else
                lookup.error =
                    "unknown component type " + inQuotes(name) + suggestion(name, typeNames(componentType_));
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

// Adds the component before its type is known. One with a bad type still gets an index and can
// register its id, so references to that id find an entry.
void FileParser::readComponent(Json j, int object, int slot) {
    if (!isObject(j)) {
        expected("a component ({\"type\": name, \"fields\": {...}})", j);
        return;
    }
    if (tooMany(out_->components.size(), Limits::maxComponents, "components")) return;
    const int index = static_cast<int>(out_->components.size());
    out_->components.emplace_back(out_->memory.get());
    out_->components.back().object = object;
    out_->components.back().slot = slot;
    linkComponent(index);
    const TypeInfo* type = nullptr;
    // Read ahead of the other keys because "enabled" and "fields" depend on it, wherever "type"
    // stands in the object.
    if (auto typeName = member(j, "type"); !typeName) {
        problem("a component needs a \"type\"");
    } else {
        Step step(path_, "type");
        if (isString(*typeName))
            type = componentType(stringOf(*typeName));
        else
            expected("a component type name (a string)", *typeName);
    }
    out_->components.back().type = type;
    std::optional<Json> fields;
    forEachMember(j, [&](std::string_view key, Json value) {
        Step step(path_, key);
        if (keyIs(key, "id")) {
            registerId(value, true, index);
        } else if (keyIs(key, "enabled")) {
            // With no type known, the behaviour test is skipped, so a bad type does not bring a
            // second problem about "enabled".
            if (!isBool(value))
                expected("bool", value);
            else if (type && !(behaviourType_ && type->isA(behaviourType_)))
                problem(type->simpleName() + " is not a behaviour and has no enabled switch");
            else
                out_->components[static_cast<std::size_t>(index)].enabled = boolOf(value);
        } else if (keyIs(key, "fields")) {
            fields = value;
        } else if (!keyIs(key, "type")) {
            unknownKey(key, {"id", "type", "enabled", "fields"});
        }
    });
    // Field names mean nothing without a type, and its problem has been reported by now, so the
    // fields are left unread.
    if (fields && type) {
        Step step(path_, "fields");
        readFields(*fields, index, *type);
    }
}

// Checks whether the field may be set at all before looking at the value, so a private or
// read-only field gives one problem and not more about its value. On false, `out` may already be
// filled and the caller must drop it.
bool FileParser::readFieldValue(Json j, const TypeInfo& owner, const FieldInfo& field, ValueDesc& out) {
    // Run-time state of the behaviour: what content could put there (an index
    // out of range, a switch already on) is nothing the behaviour expects.
    if (!field.serialized) {
        problem(owner.simpleName() + "." + field.name + " is private and cannot be set from content files");
        return false;
    }
    if (!field.writable) {
        problem(owner.simpleName() + "." + field.name +
                (field.isProperty ? " is a read-only property" : " is a read-only field"));
        return false;
    }
    const FieldShape& shape = shapeFor(field);
    if (shape.kind == ShapeKind::Unsupported) {
        problem(owner.simpleName() + "." + field.name + " has type " + field.typeName +
                ", which content files cannot set: " + shape.unsupportedReason);
        return false;
    }
    if (!readValue(j, shape, 1, out)) return false;
    // A count or size that sizes a buffer: past its limit the component
    // would ask for gigabytes.
    if (field.maximum && out.plain.kind() == ValueKind::Int && out.plain.asInt() > *field.maximum) {
        problem(owner.simpleName() + "." + field.name + " is " + std::to_string(out.plain.asInt()) +
                ", over its limit of " + std::to_string(*field.maximum));
        return false;
    }
    return true;
}

void FileParser::readFields(Json j, int component, const TypeInfo& type) {
    if (!isObject(j)) {
        expected("an object of field values", j);
        return;
    }
    // Neither reading a value nor wiring a listener adds components, so the
    // list stays where it is.
    auto& fields = out_->components[static_cast<std::size_t>(component)].fields;
    // The size counts repeated keys too, so it is at least what the loop adds. Reserving once
    // matters with a monotonic buffer, which does not reuse the blocks a growing vector leaves
    // behind.
    fields.reserve(objectOf(j).size());
    forEachMember(j, [&](std::string_view key, Json value) {
        // forEachMember cannot be broken off, so after a stop the remaining calls return at once.
        if (stopped_) return;
        Step step(path_, key);
        const FieldInfo* field = type.findField(key);
        if (!field) {
            problem(type.simpleName() + " has no field " + inQuotes(key) + suggestion(key, fieldNames(type)));
            return;
        }
        // Listeners go to the component's events list, not to its fields.
        if (field->isEventList) {
            readEventList(value, component, *field);
            return;
        }
        // The value is read straight into the list and taken off again on failure, so no half-read
        // field stays.
        FieldDesc& read = fields.emplace_back();
        read.field = field;
        if (!readFieldValue(value, type, *field, read.value)) fields.pop_back();
    });
}

// Gives each complete listener a wire, settled at once or put on pendingWires_. A faulty listener
// is reported and skipped, and the rest are still read.
void FileParser::readEventList(Json j, int component, const FieldInfo& field) {
    const FieldShape& shape = shapeFor(field);
    if (!isArray(j)) {
        expected(shape.expected(), j);
        return;
    }
    // Refuses the whole list instead of cutting it short; exactly maxListItems listeners are
    // accepted.
    if (arrayOf(j).size() > Limits::maxListItems) {
        problem("more than " + std::to_string(Limits::maxListItems) + " listeners");
        return;
    }
    auto& events = out_->components[static_cast<std::size_t>(component)].events;
    const std::size_t eventIndex = events.size();
    events.push_back({&field, std::pmr::vector<WireDesc>(out_->memory.get())});
    std::size_t i = 0;
    for (Json entry : arrayOf(j)) {
        Step item(path_, i++);
        if (!isObject(entry)) {
            expected("a listener ({\"target\": id, \"method\": name, \"arg\": value})", entry);
            continue;
        }
        // Component, event and wire are noted as indices, since the lists they lie in may grow and
        // move before the wire is settled.
        PendingWire pending;
        pending.component = component;
        pending.event = eventIndex;
        pending.shape = &shape;
        bool ok = true;
        // Kept apart from `ok`, so a target of the wrong type is reported once, not also as
        // missing.
        bool hasTarget = false, hasMethod = false;
        forEachMember(entry, [&](std::string_view key, Json value) {
            Step step(path_, key);
            if (keyIs(key, "target")) {
                hasTarget = true;
                if (isNonEmptyString(value) || isInteger(value))
                    pending.target = idText(value);
                else {
                    expected("an id (a non-empty string or an integer)", value);
                    ok = false;
                }
            } else if (keyIs(key, "method")) {
                hasMethod = true;
                if (isNonEmptyString(value))
                    pending.method = stringOf(value);
                else {
                    expected("a method name (a string)", value);
                    ok = false;
                }
            } else if (keyIs(key, "arg")) {
                pending.argument = value;
            } else {
                unknownKey(key, {"target", "method", "arg"});
                ok = false;
            }
        });
        if (!hasTarget) problem("a listener needs a \"target\"");
        if (!hasMethod) problem("a listener needs a \"method\"");
        // Comes after all checks, so one listener can report several problems, and before a wire
        // is added, so a faulty one leaves no empty wire.
        if (!ok || !hasTarget || !hasMethod) continue;
        // The wire takes its place now, even if it is settled later, so the wires keep the order
        // of the file.
        pending.wire = events[eventIndex].wires.size();
        events[eventIndex].wires.emplace_back();
        if (wireNow(pending, events[eventIndex].wires.back())) continue;
        // The path moves on with the walk, so the listener's place is saved for problems found
        // later.
        pending.place = path_.mark();
        pendingWires_.push_back(std::move(pending));
    }
}

}  // namespace arbook::engine::scene_file
