#pragma once
// Finds the object a session path names. Unlike GameObject::find, inactive
// objects are found too: scripts check that something is hidden as often as
// that it is shown.
#include <string>

#include "app/session_script.hpp"

namespace arbook::engine {
class GameObject;
class World;
}  // namespace arbook::engine

namespace arbook::runner {

struct ObjectLookup {
    engine::GameObject* object = nullptr;
    // Why there is none: "scene \"Menu\" is not loaded", "\"Canvas\" has no child \"Start\"".
    std::string problem;
};

// Without a scene the loaded scenes are searched, the active one first. When
// several objects on the way share a name, each is tried in order.
ObjectLookup findObject(engine::World& world, const ObjectPath& path);

// "Scene:Root/Child", unquoted, for messages.
std::string pathText(const ObjectPath& path);

}  // namespace arbook::runner
