/*
 * Builds a data asset from JSON text in two stages. First the type name and the fields are checked
 * into a list of descriptions, with problems reported along the way so that one pass can list
 * several. Only if nothing failed is the object created and its fields set, each checked value
 * being turned into a runtime one by dataValue. The failure flag is tested before creation and
 * again after the fields are set, so a caller gets a complete asset or null.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene/scene_file_parser.hpp"

namespace arbook::engine::scene_file {

namespace {
// "; the data asset types are: CameraSettings, TopicMenuData", so that an
// author who guessed a name sees what there is.
std::string knownTypes(const TypeInfo* root) {
    std::vector<std::string> names;
    // Lists just the types that would pass parseDataAsset's own checks: derived from the root, not
    // the root itself, and creatable.
    if (root)
        for (const TypeInfo* t : TypeRegistry::instance().all())
            if (t != root && t->isA(root) && t->canCreate()) names.push_back(t->simpleName());
    // With nothing to offer, the caller's message simply ends without a list.
    if (names.empty()) return {};
    std::sort(names.begin(), names.end());
    std::string out = "; the data asset types are: ";
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out;
}
}  // namespace

// The counterpart of the scene's Resolver, recursing through lists and records in the same way. It
// has no object or component arrays to index, so every kind besides asset, list and record yields
// the plain value.
Value dataValue(const ValueDesc& desc, DataAsset& owner) {
    switch (desc.kind) {
        case ValueDesc::Kind::Asset:
            // The new asset holds on to what it refers to, since the value is made from a handle
            // alone.
            owner.retain(desc.asset);
            return Value::object(desc.asset->handle(), desc.typeName);
        case ValueDesc::Kind::List: {
            Value::List items;
            for (const ValueDesc& item : desc.items) items.push_back(dataValue(item, owner));
            return Value(std::move(items));
        }
        case ValueDesc::Kind::Record: {
            std::vector<Value::Field> fields;
            for (std::size_t i = 0; i < desc.items.size(); ++i)
                fields.push_back({desc.names[i], dataValue(desc.items[i], owner)});
            return Value::record(desc.typeName, std::move(fields));
        }
        default:
            return desc.plain;
    }
}

std::shared_ptr<DataAsset> FileParser::parseDataAsset(std::string_view text) {
    auto doc = parseJson(text);
    if (!doc) return nullptr;
    if (!isObject(*doc)) {
        expected("a data asset ({\"type\": name, \"fields\": {...}})", *doc);
        return nullptr;
    }
    auto& registry = TypeRegistry::instance();
    const TypeInfo* dataAssetType = registry.find<DataAsset>();
    const TypeInfo* type = nullptr;
    // Looked up before the members are walked, so "fields" may stand ahead of "type" in the text.
    if (auto typeName = member(*doc, "type"); !typeName) {
        problem("a data asset needs a \"type\"");
    } else {
        Step step(path_, "type");
        if (!isString(*typeName)) {
            expected("a data asset type name (a string)", *typeName);
        } else {
            const std::string_view name = stringOf(*typeName);
            // The type stays null unless the name is known, derives from DataAsset and can be
            // created; each failed test has its own message.
            const TypeInfo* found = registry.findByName(name);
            if (!found)
                problem("unknown data asset type " + inQuotes(name) +
                        suggestion(name, typeNames(dataAssetType)) + knownTypes(dataAssetType));
            else if (!dataAssetType || !found->isA(dataAssetType))
                problem(inQuotes(name) + " is not a data asset type" + knownTypes(dataAssetType));
            else if (!found->canCreate())
                problem("data asset type " + found->simpleName() +
                        " cannot be made (it is abstract or has no public default constructor)");
            else
                type = found;
        }
    }
    std::vector<FieldDesc> fields;
    forEachMember(*doc, [&](std::string_view key, Json value) {
        Step step(path_, key);
        // Dealt with above; skipped here so that it is not reported as an unknown key.
        if (keyIs(key, "type")) return;
        if (!keyIs(key, "fields")) {
            unknownKey(key, {"type", "fields"});
            return;
        }
        // Without a type there is nothing to check the fields against, and the reason has been
        // reported already.
        if (!type) return;
        if (!isObject(value)) {
            expected("an object of field values", value);
            return;
        }
        forEachMember(value, [&](std::string_view fieldKey, Json fieldValue) {
            if (stopped_) return;
            Step fieldStep(path_, fieldKey);
            const FieldInfo* field = type->findField(fieldKey);
            if (!field) {
                problem(type->simpleName() + " has no field " + inQuotes(fieldKey) +
                        suggestion(fieldKey, fieldNames(*type)));
            } else if (field->isEventList) {
                problem(type->simpleName() + "." + field->name +
                        " is an event list; a data asset cannot wire one");
            } else {
                // Added first so the value is read in place, then dropped again if reading fails;
                // the list holds only fields that were read.
                FieldDesc& read = fields.emplace_back();
                read.field = field;
                if (!readFieldValue(fieldValue, *type, *field, read.value)) fields.pop_back();
            }
        });
    });
    if (failed_ || !type) return nullptr;
    std::unique_ptr<Object> made;
    try {
        made = type->create();
    } catch (const std::exception& e) {
        problem("making " + type->simpleName() + " failed: " + e.what());
        return nullptr;
    }
    // The cast comes before the release, so on a mismatch the unique_ptr still frees the object.
    auto* raw = dynamic_cast<DataAsset*>(made.get());
    if (!raw) {
        problem(type->simpleName() + " does not derive from DataAsset");
        return nullptr;
    }
    made.release();
    std::shared_ptr<DataAsset> asset(raw);
    for (const FieldDesc& field : fields) {
        try {
            field.field->set(asset.get(), dataValue(field.value, *asset));
        } catch (const std::exception& e) {
            // The steps that tracked the path have ended, so the place is spelled out: a field
            // named speed is reported at "fields.speed". The loop goes on, letting other refused
            // fields be reported too.
            problemAt("fields." + field.field->name, e.what());
        }
    }
    if (failed_) return nullptr;
    return asset;
}

}  // namespace arbook::engine::scene_file
