#include "platform/scene/scene_description.hpp"

#include "platform/core/event_list.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

namespace {

// Turns indices into the objects just made; assets go on the owner's keep list.
struct Resolver {
    const std::vector<GameObject*>& objects;
    const std::vector<Component*>& components;
    GameObject* owner = nullptr;

    Value operator()(const ValueSpec& spec) const {
        switch (spec.kind) {
            case ValueSpec::Kind::Plain: return spec.plain;
            case ValueSpec::Kind::Object: return Value::object(objects[spec.index]->handle(), spec.typeName);
            case ValueSpec::Kind::Transform:
                return Value::object(objects[spec.index]->transform().handle(), spec.typeName);
            case ValueSpec::Kind::Component: {
                Component* c = components[spec.index];
                return Value::object(c ? c->handle() : ObjectHandle(), spec.typeName);
            }
            case ValueSpec::Kind::Asset:
                if (owner) owner->retain(spec.asset);
                return Value::object(spec.asset->handle(), spec.typeName);
            case ValueSpec::Kind::List: {
                Value::List items;
                items.reserve(spec.items.size());
                for (const ValueSpec& item : spec.items) items.push_back((*this)(item));
                return Value(std::move(items));
            }
            case ValueSpec::Kind::Record: {
                std::vector<Value::Field> fields;
                fields.reserve(spec.items.size());
                for (std::size_t i = 0; i < spec.items.size(); ++i)
                    fields.push_back({spec.names[i], (*this)(spec.items[i])});
                return Value::record(spec.typeName, std::move(fields));
            }
            case ValueSpec::Kind::Pending: break;
        }
        return Value();
    }
};

Component* makeComponent(const ComponentSpec& spec, GameObject& object, const std::string& file) {
    std::unique_ptr<Object> made;
    try {
        made = spec.type->create();
    } catch (const std::exception& e) {
        Log::error(file + ": " + object.path() + ": making " + spec.type->simpleName() + " failed: " + e.what());
        return nullptr;
    }
    auto* component = dynamic_cast<Component*>(made.get());
    if (!component) {
        Log::error(file + ": " + object.path() + ": " + spec.type->simpleName() + " cannot be made");
        return nullptr;
    }
    made.release();
    object.attach(std::unique_ptr<Component>(component));
    if (!spec.enabled)
        if (auto* behaviour = dynamic_cast<Behaviour*>(component)) behaviour->setEnabled(false);
    return component;
}

}  // namespace

std::string SceneDescription::placeOfObject(int object) const {
    // A template's inner objects stand in the template's file: name the
    // entry that brought them.
    bool inTemplate = false;
    while (object >= 0 && objects[static_cast<std::size_t>(object)].fromTemplate) {
        object = objects[static_cast<std::size_t>(object)].parent;
        inTemplate = true;
    }
    std::string place;
    for (int at = object; at >= 0; at = objects[static_cast<std::size_t>(at)].parent) {
        const ObjectSpec& spec = objects[static_cast<std::size_t>(at)];
        place = (spec.parent < 0 ? "objects[" : "children[") + std::to_string(spec.slot) + "]" +
                (place.empty() ? "" : "." + place);
    }
    return inTemplate ? place + ".template" : place;
}

std::string SceneDescription::placeOfComponent(int component) const {
    const ComponentSpec& spec = components[static_cast<std::size_t>(component)];
    const std::string object = placeOfObject(spec.object);
    if (spec.slot < 0 || objects[static_cast<std::size_t>(spec.object)].fromTemplate)
        return object.ends_with(".template") ? object : object + ".template";
    return object + ".components[" + std::to_string(spec.slot) + "]";
}

std::vector<GameObject*> SceneDescription::instantiate(Scene& scene) const {
    World& world = World::current();
    std::vector<GameObject*> made;
    made.reserve(objects.size());
    for (const ObjectSpec& spec : objects) {
        GameObject& object = world.createObject(spec.name, &scene);
        if (spec.tag != "Untagged") object.setTag(spec.tag);
        Transform& transform = object.transform();
        transform.setLocalPosition(spec.position);
        transform.setLocalRotation(spec.rotation);
        transform.setLocalScale(spec.scale);
        if (!spec.active) object.setActive(false);
        // Parenting right away keeps the scene's root list short.
        if (spec.parent >= 0) transform.setParent(&made[static_cast<std::size_t>(spec.parent)]->transform(), false);
        made.push_back(&object);
    }

    std::vector<Component*> madeComponents;
    madeComponents.reserve(components.size());
    for (const ComponentSpec& spec : components)
        madeComponents.push_back(makeComponent(spec, *made[static_cast<std::size_t>(spec.object)], file));

    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = madeComponents[i];
        if (!component) continue;
        const ComponentSpec& spec = components[i];
        GameObject& owner = component->gameObject();
        Resolver resolve{made, madeComponents, &owner};
        for (const FieldSpec& field : spec.fields) {
            try {
                if (field.value.kind == ValueSpec::Kind::Plain)
                    field.field->set(component, field.value.plain);
                else
                    field.field->set(component, resolve(field.value));
            } catch (const std::exception& e) {
                Log::error(file + ": " + owner.path() + ": " + e.what());
            }
        }
        for (const EventSpec& event : spec.events) {
            EventListBase* list = event.field->eventList(component);
            if (!list) continue;
            list->setLabel(spec.type->simpleName() + "." + event.field->name);
            for (const WireSpec& wire : event.wires) {
                ObjectHandle target;
                if (wire.targetIsComponent) {
                    if (Component* c = madeComponents[static_cast<std::size_t>(wire.target)]) target = c->handle();
                } else {
                    target = made[static_cast<std::size_t>(wire.target)]->handle();
                }
                std::optional<Value> argument;
                if (wire.argument) argument = resolve(*wire.argument);
                if (auto refused = list->addWired(std::move(target), wire.method, std::move(argument)))
                    Log::error(file + ": " + owner.path() + ": " + *refused);
            }
        }
    }
    return made;
}

}  // namespace arbook::engine
