#pragma once
// Scene objects: a name, a tag, an own active flag, a transform and an ordered
// list of components. The world owns every object; an object's components live
// as long as it does.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/component.hpp"

namespace arbook::engine {

class Scene;
class Transform;

// Reflection plugs in the making and naming of components by type name.
using ComponentFactory = std::unique_ptr<Component> (*)(std::string_view typeName);
// True when the component is of the named type or derives from it.
using ComponentTypeTest = bool (*)(const Component& component, std::string_view typeName);
void setComponentFactory(ComponentFactory factory, ComponentTypeTest typeTest);

class GameObject : public Object {
public:
    ~GameObject() override;

    // Creates an object in the world's active scene, at the root.
    static GameObject& create(std::string name = "GameObject");

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    // 0 to 31; cameras draw the layers in their culling mask.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    // Adds a component; awake and enable run at once while the object is active.
    template <class T>
    T& addComponent() {
        auto owned = std::make_unique<T>();
        T& component = *owned;
        if constexpr (std::is_base_of_v<Behaviour, T>)
            static_cast<Behaviour&>(component).phases_ = behaviourPhasesOf<T>();
        attach(std::move(owned));
        return component;
    }
    // Adds a component by its registered type name; nullptr (with an engine
    // error line) when the name is unknown or not a component.
    Component* addComponent(std::string_view typeName);
    // Takes ownership of a component made elsewhere (the scene loader).
    Component& attach(std::unique_ptr<Component> component);

    // First component of type T or derived, in component order.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object and its descendants, depth first in child order.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(includeInactive, [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        });
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        collectInChildren(includeInactive, [&](Component* c) {
            if (!found) found = dynamic_cast<T*>(c);
        });
        return found;
    }
    Component* getComponent(std::string_view typeName) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finds an active object by name, or by a "Root/Child" path, across the
    // loaded scenes (active scene first). nullptr when none.
    static GameObject* find(std::string_view nameOrPath);

    // Object path from its root: "Root/Child/Leaf".
    std::string path() const;

    // Keeps an asset alive while this object exists (the assets its fields
    // reference), so unloading unused assets spares it.
    void retain(std::shared_ptr<const void> asset) { retained_.push_back(std::move(asset)); }

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    explicit GameObject(ObjectHandle anchor);
    void collectInChildren(bool includeInactive, const std::function<void(Component*)>& visit) const;
    // Recomputes activeInHierarchy for this subtree and runs the moments that
    // the change implies.
    void refreshActive();

    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t worldSlot_ = 0;
    // Its place among its scene's roots while it is one.
    std::size_t rootSlot_ = static_cast<std::size_t>(-1);
    friend std::size_t& rootSlotOf(GameObject& object);
    std::vector<std::shared_ptr<const void>> retained_;
};

}  // namespace arbook::engine
