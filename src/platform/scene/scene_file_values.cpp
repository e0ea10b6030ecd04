#include "platform/scene/scene_file_parser.hpp"

#include <algorithm>

namespace arbook::engine::scene_file {

std::optional<ValueDesc> FileParser::readValue(Json j, const FieldShape& shape, int depth) {
    if (depth > Limits::maxDepth) {
        problem("values are nested deeper than " + std::to_string(Limits::maxDepth) + " levels");
        return std::nullopt;
    }
    auto plain = [](Value v) {
        ValueDesc desc;
        desc.plain = std::move(v);
        return std::optional<ValueDesc>(std::move(desc));
    };
    auto wrong = [&]() -> std::optional<ValueDesc> {
        expected(shape.expected(), j);
        return std::nullopt;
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
            return std::nullopt;
        }
        case ShapeKind::Float: {
            if (!isNumber(j)) return wrong();
            float f;
            if (toFloat(doubleOf(j), f)) return plain(f);
            problem("expected float, found number " + numberText(j) + " (out of range)");
            return std::nullopt;
        }
        case ShapeKind::Double:
            if (isNumber(j)) return plain(doubleOf(j));
            return wrong();
        case ShapeKind::String:
            if (isString(j)) return plain(std::string(stringOf(j)));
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
            if (auto unit = unitQuaternion(v)) return plain(*unit);
            problem("a quaternion of all zeros is no rotation; [0, 0, 0, 1] is none");
            return std::nullopt;
        case ShapeKind::Color:
            if (isString(j)) {
                if (auto c = hexColor(stringOf(j))) return plain(*c);
                return wrong();
            }
            if (!readFloats(j, 4, v, shape.expected())) return std::nullopt;
            return plain(Color(v[0], v[1], v[2], v[3]));
        case ShapeKind::Rect: {
            if (!isObject(j)) return wrong();
            static const char* const parts[] = {"x", "y", "width", "height"};
            bool ok = true;
            forEachMember(j, [&](std::string_view key, Json) {
                if (std::find_if(std::begin(parts), std::end(parts),
                                 [&](const char* p) { return key == p; }) == std::end(parts)) {
                    Step step(path_, key);
                    unknownKey(key, {"x", "y", "width", "height"});
                    ok = false;
                }
            });
            for (int i = 0; i < 4; ++i) {
                auto part = member(j, parts[i]);
                if (!part) {
                    problem("a Rect needs \"x\", \"y\", \"width\" and \"height\"");
                    return std::nullopt;
                }
                Step step(path_, parts[i]);
                if (!isNumber(*part) || !toFloat(doubleOf(*part), v[i])) {
                    expected("a number in float range", *part);
                    ok = false;
                }
            }
            if (!ok) return std::nullopt;
            return plain(Rect(v[0], v[1], v[2], v[3]));
        }
        case ShapeKind::Enum:
            if (isString(j) && shape.enumInfo->valueOf(stringOf(j))) return plain(std::string(stringOf(j)));
            return wrong();
        case ShapeKind::ObjectRef:
        case ShapeKind::AssetRef:
        case ShapeKind::TemplateRef:
            return readReference(j, shape);
        case ShapeKind::List: {
            if (!isArray(j)) return wrong();
            const simdjson::dom::array array = arrayOf(j);
            if (array.size() > Limits::maxListItems) {
                problem("more than " + std::to_string(Limits::maxListItems) + " items");
                return std::nullopt;
            }
            ValueDesc list;
            list.kind = ValueDesc::Kind::List;
            list.items.reserve(array.size());
            bool ok = true, allPlain = true;
            std::size_t i = 0;
            for (Json element : array) {
                if (stopped_) break;
                Step step(path_, i++);
                auto item = readValue(element, *shape.element, depth + 1);
                if (!item) {
                    ok = false;
                    continue;
                }
                allPlain = allPlain && item->kind == ValueDesc::Kind::Plain;
                list.items.push_back(std::move(*item));
            }
            if (!ok) return std::nullopt;
            if (!allPlain) return list;
            Value::List values;
            values.reserve(list.items.size());
            for (ValueDesc& item : list.items) values.push_back(std::move(item.plain));
            return plain(Value(std::move(values)));
        }
        case ShapeKind::Record:
            return readRecord(j, shape, depth);
        case ShapeKind::EventList:
            problem("event lists are wired in a component's fields only");
            return std::nullopt;
        case ShapeKind::Unsupported:
            problem("content files cannot set " + shape.typeName + ": " + shape.unsupportedReason);
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<ValueDesc> FileParser::readReference(Json j, const FieldShape& shape) {
    if (isNull(j)) return ValueDesc{};
    const char* key = shape.kind == ShapeKind::ObjectRef  ? "ref"
                      : shape.kind == ShapeKind::AssetRef ? "asset"
                                                          : "template";
    std::optional<Json> found;
    if (isObject(j) && distinctKeys(j) == 1) found = member(j, key);
    if (!found) {
        expected(shape.expected(), j);
        return std::nullopt;
    }
    const Json inner = *found;
    if (shape.kind == ShapeKind::ObjectRef) {
        if (kind_ == Kind::DataAsset) {
            problem("a data asset cannot refer to scene objects");
            return std::nullopt;
        }
        if (!isNonEmptyString(inner) && !isInteger(inner)) {
            Step step(path_, key);
            expected("an id (a non-empty string or an integer)", inner);
            return std::nullopt;
        }
        ValueDesc desc;
        desc.kind = ValueDesc::Kind::Pending;
        desc.index = static_cast<int>(pendingRefs_.size());
        pendingRefs_.push_back({idText(inner), path_.mark(), &shape});
        return desc;
    }
    if (!isString(inner)) {
        Step step(path_, key);
        expected("a content path (a string)", inner);
        return std::nullopt;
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
    ValueDesc desc;
    desc.kind = ValueDesc::Kind::Asset;
    desc.asset = std::move(asset);
    desc.typeName = shape.typeName;
    return desc;
}

std::optional<ValueDesc> FileParser::readRecord(Json j, const FieldShape& shape, int depth) {
    if (!isObject(j)) {
        expected(shape.expected(), j);
        return std::nullopt;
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
        if (field->isEventList) {
            problem(type.simpleName() + "." + std::string(key) +
                    " is an event list; a record cannot wire one");
            ok = false;
            return;
        }
        std::optional<ValueDesc> item;
        if (!field->writable) {
            problem(type.simpleName() + "." + std::string(key) +
                    (field->isProperty ? " is a read-only property" : " is a read-only field"));
        } else {
            const FieldShape& fieldShape = state_.shapeFor(*field);
            if (fieldShape.kind == ShapeKind::Unsupported)
                problem(type.simpleName() + "." + std::string(key) + " has type " + field->typeName +
                        ", which content files cannot set: " + fieldShape.unsupportedReason);
            else
                item = readValue(value, fieldShape, depth + 1);
        }
        if (!item) {
            ok = false;
            return;
        }
        allPlain = allPlain && item->kind == ValueDesc::Kind::Plain;
        record.names.emplace_back(key);
        record.items.push_back(std::move(*item));
    });
    if (!ok) return std::nullopt;
    if (!allPlain) return record;
    std::vector<Value::Field> fields;
    fields.reserve(record.items.size());
    for (std::size_t i = 0; i < record.items.size(); ++i)
        fields.push_back({std::move(record.names[i]), std::move(record.items[i].plain)});
    ValueDesc desc;
    desc.plain = Value::record(record.typeName, std::move(fields));
    return desc;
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
        for (ComponentDesc& component : out_->components)
            for (FieldDesc& field : component.fields) resolve(field.value);
    for (const PendingWire& wire : pendingWires_) resolveWire(wire);
}

void FileParser::resolve(ValueDesc& desc) {
    if (desc.kind == ValueDesc::Kind::Pending)
        resolvePending(desc);
    else if (desc.kind == ValueDesc::Kind::List || desc.kind == ValueDesc::Kind::Record)
        for (ValueDesc& item : desc.items) resolve(item);
}

void FileParser::resolvePending(ValueDesc& desc) {
    const PendingRef& pending = pendingRefs_[static_cast<std::size_t>(desc.index)];
    auto place = [&] { return path_.str(pending.place); };
    desc.kind = ValueDesc::Kind::Plain;
    desc.index = -1;
    const IdEntry* found = ids_.find(pending.id);
    if (!found) {
        problemAt(place(), "no object or component has id " + inQuotes(pending.id));
        return;
    }
    const IdEntry& entry = *found;
    const TypeInfo* target = pending.shape->type;
    const int object =
        entry.isComponent ? out_->components[static_cast<std::size_t>(entry.index)].object : entry.index;
    desc.typeName = pending.shape->typeName;
    auto become = [&](ValueDesc::Kind kind, int index) {
        desc.kind = kind;
        desc.index = index;
    };
    if (target == gameObjectType_) return become(ValueDesc::Kind::Object, object);
    if (entry.isComponent) {
        const TypeInfo* actual = out_->components[static_cast<std::size_t>(entry.index)].type;
        if (actual && actual->isA(target)) return become(ValueDesc::Kind::Component, entry.index);
        if (target == transformType_) return become(ValueDesc::Kind::Transform, object);
        if (actual)
            problemAt(place(), "id " + inQuotes(pending.id) + " is a " + actual->simpleName() + ", not a " +
                                   target->simpleName());
        return;
    }
    // An object stands for its first component of the wanted type; its
    // transform always comes first.
    if (transformType_->isA(target)) return become(ValueDesc::Kind::Transform, object);
    for (int k = firstComponent_[static_cast<std::size_t>(object)]; k >= 0;
         k = nextComponent_[static_cast<std::size_t>(k)]) {
        const TypeInfo* type = out_->components[static_cast<std::size_t>(k)].type;
        if (type && type->isA(target)) return become(ValueDesc::Kind::Component, k);
    }
    problemAt(place(), "object " + inQuotes(pending.id) + " has no " + target->simpleName() + " component");
}

void FileParser::resolveWire(const PendingWire& pending) {
    auto place = [&](const char* step) { return path_.str(pending.place) + step; };
    const IdEntry* found = ids_.find(pending.target);
    if (!found) {
        problemAt(place(".target"), "no object or component has id " + inQuotes(pending.target));
        return;
    }
    const IdEntry& entry = *found;
    const TypeInfo* type =
        entry.isComponent ? out_->components[static_cast<std::size_t>(entry.index)].type : gameObjectType_;
    WireDesc& wire = out_->components[static_cast<std::size_t>(pending.component)]
                         .events[pending.event]
                         .wires[pending.wire];
    wire.target = entry.index;
    wire.targetIsComponent = entry.isComponent;
    wire.method = std::string(pending.method);
    if (!type) return;  // its unknown type is reported already
    const std::string member = type->simpleName() + "." + std::string(pending.method);
    auto candidates = type->findMethods(pending.method);
    if (candidates.empty()) {
        problemAt(place(".method"), type->simpleName() + " has no method " + inQuotes(pending.method) +
                                        suggestion(pending.method, methodNames(*type)));
        return;
    }
    const std::string& eventArgument = pending.shape->eventArgument;
    if (!pending.argument) {
        for (const MethodInfo* m : candidates)
            if (m->arity == 1 && !eventArgument.empty() && m->parameterTypeName == eventArgument) return;
        for (const MethodInfo* m : candidates)
            if (m->arity == 0) return;
        problemAt(place(".method"),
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
            trial.push_back(
                {file_, place(".arg"),
                 "content files cannot give " + m->parameterTypeName + ": " + shape.unsupportedReason});
        } else {
            sink_ = &trial;
            path_.reset(place(".arg"));
            auto value = readValue(*pending.argument, shape, 1);
            if (value) resolve(*value);
            if (value && trial.empty() && value->kind == ValueDesc::Kind::Plain)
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
        problemAt(place(".arg"), member + " takes no argument");
    else if (refusal)
        problemAt(std::move(refusal->place), std::move(refusal->message));
}

}  // namespace arbook::engine::scene_file
