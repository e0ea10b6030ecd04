/*
 * Keeps a scene's root objects in order by passing each change to the slotted list, which stores a
 * root's place in the object itself.
 */
#include "platform/core/scene.hpp"

#include "platform/core/game_object.hpp"

namespace arbook::engine {

std::size_t& rootSlotOf(GameObject& object) { return object.rootSlot_; }

Scene::Scene(std::string name, int buildIndex) : buildIndex_(buildIndex) { setName(std::move(name)); }

// An index past the end appends too, as insert falls back to pushBack.
void Scene::addRoot(GameObject* object, int index) {
    if (index < 0)
        roots_.pushBack(object);
    else
        roots_.insert(object, static_cast<std::size_t>(index));
}

void Scene::removeRoot(GameObject* object) { roots_.remove(object); }

int Scene::rootIndexOf(const GameObject* object) const {
    const std::size_t index = roots_.indexOf(object);
    return index == decltype(roots_)::notListed ? -1 : static_cast<int>(index);
}

}  // namespace arbook::engine
