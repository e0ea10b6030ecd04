/*
 * Turns JSON values into ValueDescs, steered by the FieldShape of the field each one is meant for.
 * readValue dispatches on the shape's kind and calls itself for list elements; readReference takes
 * the reference kinds, and readRecord sends each field's value back through readValue. The result
 * is either a plain value or a description that still carries an asset, a pending reference, or a
 * list or record containing one. Failures are reported against the current path_ and returned as
 * false, while lists and records go on to their next member, so one pass can report several
 * problems.
 */
#include "platform/scene/scene_file_parser.hpp"

#include <algorithm>

namespace arbook::engine::scene_file {

// Success may set just out.plain, or nothing at all for a null reference, so out must come in as a
// fresh ValueDesc. depth grows by one for each list or record entered.
bool FileParser::readValue(Json j, const FieldShape& shape, int depth, ValueDesc& out) {
    // A value at exactly maxDepth is still read. The limit bounds the recursion, and with it the
    // stack, however deep the file nests.
    if (depth > Limits::maxDepth) {
        problem("values are nested deeper than " + std::to_string(Limits::maxDepth) + " levels");
        return false;
    }
    auto plain = [&](auto&& v) {
        out.plain = std::forward<decltype(v)>(v);
        return true;
    };
    auto wrong = [&] {
        expected(shape.expected(), j);
        return false;
    };
    float v[4];
    switch (shape.kind) {
        case ShapeKind::Bool:
            if (isBool(j)) return plain(boolOf(j));
            return wrong();
        case ShapeKind::Integer: {
            if (!isInteger(j)) return wrong();
            bool inRange;
            std::int64_t number = 0;
            // The unsigned value is compared before it is converted: 9223372036854775808 would
            // turn negative as an int64 and could then pass a range check that allows negative
            // numbers.
            if (j.type() == simdjson::dom::element_type::UINT64) {
                auto u = j.get_uint64().value_unsafe();
                inRange = u <= static_cast<std::uint64_t>(shape.maximum);
                number = inRange ? static_cast<std::int64_t>(u) : 0;
            } else {
                number = j.get_int64().value_unsafe();
                inRange = number >= shape.minimum && number <= shape.maximum;
            }
            if (inRange) return plain(number);
            problem("expected " + shape.typeName + ", found number " + numberText(j) + " (out of range " +
                    std::to_string(shape.minimum) + ".." + std::to_string(shape.maximum) + ")");
            return false;
        }
        case ShapeKind::Float: {
            if (!isNumber(j)) return wrong();
            float f;
            // A number that toFloat refuses gets its own message, since its JSON type was right
            // and only its size was not.
            if (toFloat(doubleOf(j), f)) return plain(f);
            problem("expected float, found number " + numberText(j) + " (out of range)");
            return false;
        }
        case ShapeKind::Double:
            if (isNumber(j)) return plain(doubleOf(j));
            return wrong();
        case ShapeKind::String:
            if (isString(j)) return plain(std::string(stringOf(j)));
            return wrong();
        case ShapeKind::Vector2:
            // readFloats fills as many slots of v as it is asked for. v starts uninitialised, so
            // each case must read back no more slots than it requested.
            if (!readFloats(j, 2, v, shape)) return false;
            return plain(Vector2(v[0], v[1]));
        case ShapeKind::Vector3:
            if (!readFloats(j, 3, v, shape)) return false;
            return plain(Vector3(v[0], v[1], v[2]));
        case ShapeKind::Vector4:
            if (!readFloats(j, 4, v, shape)) return false;
            return plain(Vector4(v[0], v[1], v[2], v[3]));
        case ShapeKind::Quaternion:
            if (!readFloats(j, 4, v, shape)) return false;
            // An empty result is reported as the all-zero case; otherwise the value stored is what
            // unitQuaternion returned, not the numbers as written.
            if (auto unit = unitQuaternion(v)) return plain(*unit);
            problem("a quaternion of all zeros is no rotation; [0, 0, 0, 1] is none");
            return false;
        case ShapeKind::Color:
            // A color is either a hex string or an array of four floats. A string that hexColor
            // refuses fails here and is not tried as an array.
            if (isString(j)) {
                if (auto c = hexColor(stringOf(j))) return plain(*c);
                return wrong();
            }
            if (!readFloats(j, 4, v, shape)) return false;
            return plain(Color(v[0], v[1], v[2], v[3]));
        case ShapeKind::Rect: {
            if (!isObject(j)) return wrong();
            static const char* const parts[] = {"x", "y", "width", "height"};
            bool ok = true;
            // Unknown keys are looked for first and each one is reported, without ending the read,
            // so that problems in the four known parts still come out in the same pass.
            forEachMember(j, [&](std::string_view key, Json) {
                if (std::find_if(std::begin(parts), std::end(parts),
                                 [&](const char* p) { return key == p; }) == std::end(parts)) {
                    Step step(path_, key);
                    unknownKey(key, {"x", "y", "width", "height"});
                    ok = false;
                }
            });
            // The order of parts is the order of the Rect arguments: {"height": 4, "x": 1,
            // "width": 3, "y": 2} fills v with 1, 2, 3, 4 whatever the order in the file. A
            // missing part ends the read at once; a bad number lets the remaining parts be
            // checked.
            for (int i = 0; i < 4; ++i) {
                auto part = member(j, parts[i]);
                if (!part) {
                    problem("a Rect needs \"x\", \"y\", \"width\" and \"height\"");
                    return false;
                }
                Step step(path_, parts[i]);
                if (!isNumber(*part) || !toFloat(doubleOf(*part), v[i])) {
                    expected("a number in float range", *part);
                    ok = false;
                }
            }
            if (!ok) return false;
            return plain(Rect(v[0], v[1], v[2], v[3]));
        }
        case ShapeKind::Enum:
            // The name is checked against the enum but kept as text, not as its number.
            if (isString(j) && shape.enumInfo->valueOf(stringOf(j))) return plain(std::string(stringOf(j)));
            return wrong();
        case ShapeKind::ObjectRef:
        case ShapeKind::AssetRef:
        case ShapeKind::TemplateRef:
            return readReference(j, shape, out);
        case ShapeKind::List: {
            if (!isArray(j)) return wrong();
            const simdjson::dom::array array = arrayOf(j);
            // Checked before the reserve below, so an oversized list is refused without allocating
            // room for it.
            if (array.size() > Limits::maxListItems) {
                problem("more than " + std::to_string(Limits::maxListItems) + " items");
                return false;
            }
            ValueDesc list;
            list.kind = ValueDesc::Kind::List;
            list.items.reserve(array.size());
            bool ok = true, allPlain = true;
            std::size_t i = 0;
            for (Json element : array) {
                if (stopped_) break;
                // The index advances for elements that fail too, so a reported path gives the
                // element's position in the file and not in the shortened list.
                Step step(path_, i++);
                ValueDesc& item = list.items.emplace_back();
                if (!readValue(element, *shape.element, depth + 1, item)) {
                    // The failed entry is dropped and the list is already lost, but reading goes
                    // on so that later elements can report their own problems.
                    list.items.pop_back();
                    ok = false;
                    continue;
                }
                allPlain = allPlain && item.kind == ValueDesc::Kind::Plain;
            }
            if (!ok) return false;
            // One item that is not plain keeps the whole list as a description, because its
            // reference or asset has no plain Value yet. Otherwise the list folds into a single
            // Value: [1, 2] becomes one plain list of two numbers.
            if (!allPlain) {
                out = std::move(list);
                return true;
            }
            Value::List values;
            values.reserve(list.items.size());
            for (ValueDesc& item : list.items) values.push_back(std::move(item.plain));
            return plain(Value(std::move(values)));
        }
        case ShapeKind::Record:
            return readRecord(j, shape, depth, out);
        case ShapeKind::EventList:
            problem("event lists are wired in a component's fields only");
            return false;
        case ShapeKind::Unsupported:
            problem("content files cannot set " + shape.typeName + ": " + shape.unsupportedReason);
            return false;
    }
    return false;
}

// Reads null or an object with a single key: "ref", "asset" or "template", as the shape demands.
// Null succeeds and leaves out untouched, which stands for no reference.
bool FileParser::readReference(Json j, const FieldShape& shape, ValueDesc& out) {
    if (isNull(j)) return true;
    const char* key = shape.kind == ShapeKind::ObjectRef  ? "ref"
                      : shape.kind == ShapeKind::AssetRef ? "asset"
                                                          : "template";
    std::optional<Json> found;
    // A second key refuses the whole reference, even when the expected key is present.
    if (isObject(j) && distinctKeys(j) == 1) found = member(j, key);
    if (!found) {
        expected(shape.expected(), j);
        return false;
    }
    const Json inner = *found;
    if (shape.kind == ShapeKind::ObjectRef) {
        if (kind_ == Kind::DataAsset) {
            problem("a data asset cannot refer to scene objects");
            return false;
        }
        if (!isNonEmptyString(inner) && !isInteger(inner)) {
            Step step(path_, key);
            expected("an id (a non-empty string or an integer)", inner);
            return false;
        }
        const std::string_view id = idText(inner);
        // An id that cannot be resolved at this point is no error yet; it is queued so that it can
        // be settled later.
        if (resolveId(id, shape, out, nullptr)) return true;
        out.kind = ValueDesc::Kind::Pending;
        // Taken before the push, so it is the position of the new entry: with two references
        // already pending, index is 2. The entry keeps the address of shape, which must therefore
        // outlive it.
        out.index = static_cast<int>(pendingRefs_.size());
        pendingRefs_.push_back({id, path_.mark(), &shape});
        return true;
    }
    if (!isString(inner)) {
        Step step(path_, key);
        expected("a content path (a string)", inner);
        return false;
    }
    const std::string_view path = stringOf(inner);
    std::string why;
    std::shared_ptr<Asset> asset;
    if (shape.kind == ShapeKind::TemplateRef)
        asset = state_.templateAt(path, why);
    else
        asset = state_.assetAt(path, why);
    if (!asset) {
        problem(why);
        return false;
    }
    if (shape.kind == ShapeKind::AssetRef) {
        // A registered asset type fits when it is the wanted type or derives from it. An
        // unregistered one has no known bases, so its name must match exactly.
        const TypeInfo* actual = TypeRegistry::instance().findFor(*asset);
        bool fits = actual ? actual->isA(shape.type) : asset->typeName() == shape.type->simpleName();
        if (!fits) {
            // A mismatch can still be settled by a view, which makes an asset of the wanted type
            // from the same path. If the view fails, asset is unchanged and the message below
            // names the type originally found.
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
            return false;
        }
    }
    out.kind = ValueDesc::Kind::Asset;
    out.asset = std::move(asset);
    // The type recorded is the one the field asks for, which may be a base of the asset's own
    // type.
    out.typeName = shape.typeName;
    return true;
}

// Reads an object into the fields of shape.type. Fields absent from the JSON are simply absent
// from the record; no defaults are filled in here.
bool FileParser::readRecord(Json j, const FieldShape& shape, int depth, ValueDesc& out) {
    if (!isObject(j)) {
        expected(shape.expected(), j);
        return false;
    }
    const TypeInfo& type = *shape.type;
    ValueDesc record;
    record.kind = ValueDesc::Kind::Record;
    record.typeName = type.simpleName();
    bool ok = true, allPlain = true;
    forEachMember(j, [&](std::string_view key, Json value) {
        if (stopped_) return;
        Step step(path_, key);
        const FieldInfo* field = type.findField(key);
        if (!field) {
            problem(type.simpleName() + " has no field " + inQuotes(key) + suggestion(key, fieldNames(type)));
            ok = false;
            return;
        }
        // Tested ahead of writable, so an event list gets this specific message whether or not the
        // field can be written.
        if (field->isEventList) {
            problem(type.simpleName() + "." + std::string(key) +
                    " is an event list; a record cannot wire one");
            ok = false;
            return;
        }
        ValueDesc item;
        bool read = false;
        if (!field->writable) {
            problem(type.simpleName() + "." + std::string(key) +
                    (field->isProperty ? " is a read-only property" : " is a read-only field"));
        } else {
            const FieldShape& fieldShape = shapeFor(*field);
            if (fieldShape.kind == ShapeKind::Unsupported)
                problem(type.simpleName() + "." + std::string(key) + " has type " + field->typeName +
                        ", which content files cannot set: " + fieldShape.unsupportedReason);
            else
                read = readValue(value, fieldShape, depth + 1, item);
        }
        // read is still false for read-only and unsupported fields as well as failed values. Each
        // has been reported by now, and the remaining members are still visited.
        if (!read) {
            ok = false;
            return;
        }
        allPlain = allPlain && item.kind == ValueDesc::Kind::Plain;
        // Names and items are appended together and after a successful read, so names[i] belongs
        // to items[i]; the loop that builds the plain record relies on it.
        record.names.emplace_back(key);
        record.items.push_back(std::move(item));
    });
    if (!ok) return false;
    // Same rule as for lists: a single reference or asset among the fields keeps the record as a
    // description.
    if (!allPlain) {
        out = std::move(record);
        return true;
    }
    std::vector<Value::Field> fields;
    fields.reserve(record.items.size());
    for (std::size_t i = 0; i < record.items.size(); ++i)
        fields.push_back({std::move(record.names[i]), std::move(record.items[i].plain)});
    out.plain = Value::record(record.typeName, std::move(fields));
    return true;
}

}  // namespace arbook::engine::scene_file
