#pragma once
// A scene: a named, ordered set of root objects. The world keeps the open
// scenes; the scene manager (scene module) loads and unloads them.
#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/slotted_list.hpp"

namespace arbook::engine {

class GameObject;

// Where a root object keeps its place in its scene's root list.
std::size_t& rootSlotOf(GameObject& object);

class Scene : public Object {
public:
    Scene(std::string name, int buildIndex);

    int buildIndex() const { return buildIndex_; }
    // True once its objects exist and until it starts unloading.
    bool isLoaded() const { return loaded_; }
    void setLoaded(bool loaded) { loaded_ = loaded; }
    // Content-relative file of the scene; empty for scenes made at run time.
    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

    // Root objects in order; objects marked for destruction stay until the
    // frame's destruction step.
    const std::vector<GameObject*>& rootObjects() const { return roots_.items(); }
    int rootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    void addRoot(GameObject* object, int index = -1);
    void removeRoot(GameObject* object);
    // Where the root stands among the roots; -1 when it is not one.
    int rootIndexOf(const GameObject* object) const;

    int buildIndex_;
    bool loaded_ = false;
    std::string path_;
    SlottedList<GameObject, &rootSlotOf> roots_;
};

}  // namespace arbook::engine
