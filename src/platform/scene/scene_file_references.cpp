// References between the objects and components of one file. Most are met
// after what they name (a link to its group's root, a listener on a component
// just read) and are resolved on the spot, while the target is still warm;
// the others wait for the end of the file, where every problem is reported in
// the order the file gives them.
#include "platform/scene/scene_file_parser.hpp"

namespace arbook::engine::scene_file {

void FileParser::linkComponent(int component) {
    const auto object =
        static_cast<std::size_t>(out_->components[static_cast<std::size_t>(component)].object);
    if (object >= firstComponent_.size()) {
        firstComponent_.resize(out_->objects.size(), -1);
        lastComponent_.resize(out_->objects.size(), -1);
    }
    if (static_cast<std::size_t>(component) >= nextComponent_.size())
        nextComponent_.resize(out_->components.size(), -1);
    if (lastComponent_[object] < 0)
        firstComponent_[object] = component;
    else
        nextComponent_[static_cast<std::size_t>(lastComponent_[object])] = component;
    lastComponent_[object] = component;
}

bool FileParser::resolveId(std::string_view id, const FieldShape& shape, ValueDesc& desc,
                           const JsonPath::Mark* place) {
    const bool report = place != nullptr;
    const IdEntry* found = ids_.find(id);
    if (!found) {
        if (report) problemAt(path_.str(*place), "no object or component has id " + inQuotes(id));
        return false;
    }
    const IdEntry& entry = *found;
    const TypeInfo* target = shape.type;
    const int object =
        entry.isComponent ? out_->components[static_cast<std::size_t>(entry.index)].object : entry.index;
    auto become = [&](ValueDesc::Kind kind, int index) {
        desc.kind = kind;
        desc.index = index;
        desc.typeName = shape.typeName;
        return true;
    };
    if (target == gameObjectType_) return become(ValueDesc::Kind::Object, object);
    if (entry.isComponent) {
        const TypeInfo* actual = out_->components[static_cast<std::size_t>(entry.index)].type;
        if (actual && actual->isA(target)) return become(ValueDesc::Kind::Component, entry.index);
        if (target == transformType_) return become(ValueDesc::Kind::Transform, object);
        if (actual && report)
            problemAt(path_.str(*place), "id " + inQuotes(id) + " is a " + actual->simpleName() + ", not a " +
                                             target->simpleName());
        return false;
    }
    // An object stands for its first component of the wanted type; its
    // transform always comes first. Components are linked as they are read,
    // in file order, so one found while the object is still read is the
    // first of all; none found yet waits for the end.
    if (transformType_->isA(target)) return become(ValueDesc::Kind::Transform, object);
    if (static_cast<std::size_t>(object) < firstComponent_.size())
        for (int k = firstComponent_[static_cast<std::size_t>(object)]; k >= 0;
             k = nextComponent_[static_cast<std::size_t>(k)]) {
            const TypeInfo* type = out_->components[static_cast<std::size_t>(k)].type;
            if (type && type->isA(target)) return become(ValueDesc::Kind::Component, k);
        }
    if (report)
        problemAt(path_.str(*place),
                  "object " + inQuotes(id) + " has no " + target->simpleName() + " component");
    return false;
}

bool FileParser::methodFits(const TypeInfo& type, std::string_view method, const FieldShape& event) {
    for (const MethodCheck& check : methodChecks_)
        if (check.type == &type && check.event == &event && check.method == method) return check.fits;
    bool fits = false;
    const std::string& eventArgument = event.eventArgument;
    for (const MethodInfo* m : type.findMethods(method))
        fits = fits || m->arity == 0 ||
               (m->arity == 1 && !eventArgument.empty() && m->parameterTypeName == eventArgument);
    // A file wires few distinct methods; past a handful they are looked up
    // each time rather than searched for in a long list.
    if (methodChecks_.size() < 16) methodChecks_.push_back({&type, &event, method, fits});
    return fits;
}

bool FileParser::wireNow(const PendingWire& pending, WireDesc& wire) {
    if (pending.argument) return false;
    const IdEntry* found = ids_.find(pending.target);
    if (!found) return false;
    const TypeInfo* type =
        found->isComponent ? out_->components[static_cast<std::size_t>(found->index)].type : gameObjectType_;
    if (!type || !methodFits(*type, pending.method, *pending.shape)) return false;
    wire.target = found->index;
    wire.targetIsComponent = found->isComponent;
    wire.method = std::string(pending.method);
    return true;
}

void FileParser::resolveAll() {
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
    // One that does not resolve is left a plain null; its problem fails the file.
    desc.kind = ValueDesc::Kind::Plain;
    desc.index = -1;
    resolveId(pending.id, *pending.shape, desc, &pending.place);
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
            ValueDesc value;
            const bool read = readValue(*pending.argument, shape, 1, value);
            if (read) resolve(value);
            if (read && trial.empty() && value.kind == ValueDesc::Kind::Plain)
                if (auto why = m->checkArgument(value.plain)) trial.push_back({file_, path_.str(), *why});
            sink_ = &state_.problems;
            path_.reset();
            if (read && trial.empty()) {
                wire.argument = std::move(value);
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
