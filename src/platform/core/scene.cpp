#include "platform/core/scene.hpp"

#include <algorithm>

namespace arbook::engine {

Scene::Scene(std::string name, int buildIndex) : buildIndex_(buildIndex) { setName(std::move(name)); }

void Scene::addRoot(GameObject* object, int index) {
    if (index < 0 || index >= static_cast<int>(roots_.size()))
        roots_.push_back(object);
    else
        roots_.insert(roots_.begin() + index, object);
}

void Scene::removeRoot(GameObject* object) { std::erase(roots_, object); }

}  // namespace arbook::engine
