/*
 * Resolves a session path to a game object by walking down from the scene roots, one name per
 * level. Names need not be unique, so the search backs out of a branch that fails and tries the
 * next object of the same name. All attempts share one depth counter, from which the error message
 * names the furthest point reached.
 */
#include "app/object_lookup.hpp"

#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/message_text.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"

namespace arbook::runner {
namespace {

using engine::inQuotes;

// Joins the first `count` segments, which must not exceed their number: Canvas, Menu, Start with a
// count of 2 gives "Canvas/Menu".
std::string joined(const std::vector<std::string>& segments, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += '/';
        out += segments[i];
    }
    return out;
}

// Walks down from `object`, which matched segments[depth - 1]. `deepest`
// remembers how far the best attempt got, for the message.
engine::GameObject* descend(engine::GameObject& object, const std::vector<std::string>& segments,
                            std::size_t depth, std::size_t& deepest) {
    // `depth` is the number of segments matched so far. The full match returns before `deepest` is
    // touched, so `deepest` stays below the segment count.
    if (depth == segments.size()) return &object;
    if (depth > deepest) deepest = depth;
    for (engine::Transform* child : object.transform().children()) {
        engine::GameObject& childObject = child->gameObject();
        if (childObject.name() != segments[depth]) continue;
        // A failed branch does not end the search: with two children named Panel, the second is
        // tried when the first has no matching child.
        if (auto* found = descend(childObject, segments, depth + 1, deepest)) return found;
    }
    return nullptr;
}

}  // namespace

std::string pathText(const ObjectPath& path) {
    return (path.scene ? *path.scene + ":" : std::string()) + joined(path.segments, path.segments.size());
}

// The path must have at least one segment. Inactive objects are not filtered out.
ObjectLookup findObject(engine::World& world, const ObjectPath& path) {
    // The active scene is searched first, then the others in load order. A
    // scene loaded twice goes by one name, and both copies are searched.
    std::vector<engine::Scene*> scenes;
    engine::Scene* active = world.tryActiveScene();
    auto named = [&](const engine::Scene& scene) { return !path.scene || scene.name() == *path.scene; };
    if (active && active->isLoaded() && named(*active)) scenes.push_back(active);
    for (const auto& scene : world.scenes())
        if (scene->isLoaded() && scene.get() != active && named(*scene)) scenes.push_back(scene.get());
    if (path.scene && scenes.empty()) return {nullptr, "scene " + inQuotes(*path.scene) + " is not loaded"};

    std::size_t deepest = 0;
    for (engine::Scene* scene : scenes)
        for (engine::GameObject* root : scene->rootObjects()) {
            if (root->name() != path.segments.front()) continue;
            if (auto* found = descend(*root, path.segments, 1, deepest)) return {found, {}};
        }

    // A root that matched but led nowhere has raised `deepest` to at least 1, so 0 means that no
    // root had the name.
    if (deepest == 0) {
        std::string where = path.scene ? "scene " + inQuotes(*path.scene) : std::string("the loaded scenes");
        return {nullptr, "no root object " + inQuotes(path.segments.front()) + " in " + where};
    }
    // For Canvas/Menu/Start with only Start missing, `deepest` is 2: the message says that
    // "Canvas/Menu" has no child "Start".
    return {nullptr,
            inQuotes(joined(path.segments, deepest)) + " has no child " + inQuotes(path.segments[deepest])};
}

}  // namespace arbook::runner
