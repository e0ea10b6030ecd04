/*
 * Turns a checked description into live objects and components, and spells out where an entry
 * stands in its file for messages. Instantiation goes in passes: objects first, then components,
 * then field values and event wires, because a reference may point at an entry later in the
 * description. The arrays filled on the way keep the description's indices, and Resolver uses them
 * to swap an index for a handle. A component that cannot be made, or a field or wire that is
 * refused, is logged and the rest carries on.
 */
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
    // Both are references to the caller's arrays, so a Resolver must not outlive the instantiate
    // call that fills them.
    const std::vector<GameObject*>& objects;
    const std::vector<Component*>& components;
    GameObject* owner = nullptr;

    Value operator()(const ValueDesc& desc) const {
        switch (desc.kind) {
            case ValueDesc::Kind::Plain:
                return desc.plain;
            case ValueDesc::Kind::Object:
                return Value::object(objects[desc.index]->handle(), desc.typeName);
            case ValueDesc::Kind::Transform:
                return Value::object(objects[desc.index]->transform().handle(), desc.typeName);
            case ValueDesc::Kind::Component: {
                // A component that could not be made left null at its index; the reference then
                // becomes an empty handle that still carries its declared type name.
                Component* c = components[desc.index];
                return Value::object(c ? c->handle() : ObjectHandle(), desc.typeName);
            }
            case ValueDesc::Kind::Asset:
                // The value is built from the asset's handle alone, so the owner is given the
                // shared pointer to hold.
                if (owner) owner->retain(desc.asset);
                return Value::object(desc.asset->handle(), desc.typeName);
            case ValueDesc::Kind::List: {
                Value::List items;
                items.reserve(desc.items.size());
                for (const ValueDesc& item : desc.items) items.push_back((*this)(item));
                return Value(std::move(items));
            }
            case ValueDesc::Kind::Record: {
                std::vector<Value::Field> fields;
                fields.reserve(desc.items.size());
                // Names and items run in parallel: entry i of one belongs to entry i of the other,
                // so names needs at least as many entries as items.
                for (std::size_t i = 0; i < desc.items.size(); ++i)
                    fields.push_back({desc.names[i], (*this)(desc.items[i])});
                return Value::record(desc.typeName, std::move(fields));
            }
            case ValueDesc::Kind::Pending:
                break;
        }
        return Value();
    }
};

// Gives null, after logging, when creation throws or yields something that is not a component. The
// caller stores that null too, which keeps later indices right.
Component* makeComponent(const ComponentDesc& desc, GameObject& object, const std::string& file) {
    std::unique_ptr<Object> made;
    try {
        made = desc.type->create();
    } catch (const std::exception& e) {
        Log::error(file + ": " + object.path() + ": making " + desc.type->simpleName() +
                   " failed: " + e.what());
        return nullptr;
    }
    auto* component = asComponent(made.get());
    if (!component) {
        Log::error(file + ": " + object.path() + ": " + desc.type->simpleName() + " cannot be made");
        return nullptr;
    }
    // Released only after the cast has succeeded: until then the early return still frees the
    // object, and from here the game object is its one owner.
    made.release();
    object.attach(std::unique_ptr<Component>(component));
    if (!desc.enabled)
        if (auto* behaviour = asBehaviour(component)) behaviour->setEnabled(false);
    return component;
}

}  // namespace

std::string SceneDescription::placeOfObject(int object) const {
    // A template's inner objects stand in the template's file: name the
    // entry that brought them.
    bool inTemplate = false;
    // Climbs to the nearest object that is not flagged. If object 5 is flagged and its parent 3 is
    // a root with slot 3, the result is "objects[3].template".
    while (object >= 0 && objects[static_cast<std::size_t>(object)].fromTemplate) {
        object = objects[static_cast<std::size_t>(object)].parent;
        inTemplate = true;
    }
    std::string place;
    // Built from the inside out, each parent put in front: slot 0 below the root at slot 1 gives
    // "children[0]", then "objects[1].children[0]".
    for (int at = object; at >= 0; at = objects[static_cast<std::size_t>(at)].parent) {
        const ObjectDesc& desc = objects[static_cast<std::size_t>(at)];
        place = (desc.parent < 0 ? "objects[" : "children[") + std::to_string(desc.slot) + "]" +
                (place.empty() ? "" : "." + place);
    }
    return inTemplate ? place + ".template" : place;
}

std::string SceneDescription::placeOfComponent(int component) const {
    const ComponentDesc& desc = components[static_cast<std::size_t>(component)];
    const std::string object = placeOfObject(desc.object);
    // A template's root object is not flagged, so a component the template put on it is known by
    // its slot of -1 and gets the suffix here; for flagged objects placeOfObject has added it
    // already.
    if (desc.slot < 0 || objects[static_cast<std::size_t>(desc.object)].fromTemplate)
        return object.ends_with(".template") ? object : object + ".template";
    return object + ".components[" + std::to_string(desc.slot) + "]";
}

std::vector<GameObject*> SceneDescription::instantiate(Scene& scene) const {
    World& world = World::current();
    std::vector<GameObject*> made;
    made.reserve(objects.size());
    // Relies on parents standing before their children: made[desc.parent] must already be filled
    // when a child is reached.
    for (const ObjectDesc& desc : objects) {
        GameObject& object = world.createObject(desc.name, &scene);
        if (desc.tag != "Untagged") object.setTag(desc.tag);
        object.setLayer(desc.layer);
        Transform& transform = object.transform();
        transform.setLocalPosition(desc.position);
        transform.setLocalRotation(desc.rotation);
        transform.setLocalScale(desc.scale);
        if (!desc.active) object.setActive(false);
        // Parenting right away keeps the scene's root list short.
        if (desc.parent >= 0)
            transform.setParent(&made[static_cast<std::size_t>(desc.parent)]->transform(), false);
        made.push_back(&object);
    }

    std::vector<Component*> madeComponents;
    madeComponents.reserve(components.size());
    for (const ComponentDesc& desc : components)
        madeComponents.push_back(makeComponent(desc, *made[static_cast<std::size_t>(desc.object)], file));

    // Starts only once the component array is complete, so a field of component 0 can refer to
    // component 5.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = madeComponents[i];
        if (!component) continue;
        const ComponentDesc& desc = components[i];
        GameObject& owner = component->gameObject();
        Resolver resolve{made, madeComponents, &owner};
        for (const FieldDesc& field : desc.fields) {
            // Caught per field, so one refused value costs that field and not the component's
            // others.
            try {
                // Resolver returns its result by value; a plain value needs no resolving and goes
                // to the setter without that copy.
                if (field.value.kind == ValueDesc::Kind::Plain)
                    field.field->set(component, field.value.plain);
                else
                    field.field->set(component, resolve(field.value));
            } catch (const std::exception& e) {
                Log::error(file + ": " + owner.path() + ": " + e.what());
            }
        }
        for (const EventDesc& event : desc.events) {
            EventListBase* list = event.field->eventList(component);
            if (!list) continue;
            list->setLabel(desc.type->simpleName() + "." + event.field->name);
            for (const WireDesc& wire : event.wires) {
                // Stays empty when the wire points at a component that could not be made; the wire
                // is still offered to addWired, and any refusal text is logged.
                ObjectHandle target;
                if (wire.targetIsComponent) {
                    if (Component* c = madeComponents[static_cast<std::size_t>(wire.target)])
                        target = c->handle();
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
