/*
 * Keeps a scene object's components and active state in step with the world, and finds objects by
 * name or path. A change of the active flag goes through refreshActive(), which updates this
 * object, runs its components' moments and then descends to the children. Those moments can run
 * code that destroys objects, so the walk holds handles and checks them before going on.
 */
#include "platform/core/game_object.hpp"

#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

namespace {
// Both hooks are null until setComponentFactory() runs. Until then adding by name fails with an
// error line, and lookup by name matches only a component's own type name, not its bases.
ComponentFactory componentFactory = nullptr;
ComponentTypeTest componentTypeTest = nullptr;

// Searches depth first, a parent before its children. An inactive object hides its whole subtree.
GameObject* findActiveByName(Transform& t, std::string_view name) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return nullptr;
    if (go.name() == name) return &go;
    for (Transform* child : t.children())
        if (GameObject* found = findActiveByName(*child, name)) return found;
    return nullptr;
}
}  // namespace

void setComponentFactory(ComponentFactory factory, ComponentTypeTest typeTest) {
    componentFactory = factory;
    componentTypeTest = typeTest;
}

GameObject::GameObject(ObjectHandle anchor) : Object(std::move(anchor)) { kind_ = ObjectKind::GameObject; }
// The transform lives in the object's own block (World::createObject): it is
// ended in place, first, as it was when every component was deleted in order.
GameObject::~GameObject() {
    // The unique_ptr must let go of the transform before the vector is destroyed, or it would
    // delete memory that was never allocated on its own. The other components are freed afterwards
    // with the vector.
    for (auto& component : components_)
        if (component.get() == transform_) {
            component.release();
            transform_->~Transform();
            break;
        }
}

GameObject& GameObject::create(std::string name) { return World::current().createObject(std::move(name)); }

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive();
}

void GameObject::refreshActive() {
    Transform* parent = transform_->parent();
    bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // Ends the walk where nothing changes. Activating a child under an inactive parent sets
    // activeSelf_ but leaves now false, so no component hears of it.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    World& world = World::current();
    // Every behaviour's runnable state is brought up to date before the first wake or disable
    // below can run other code.
    for (auto& component : components_)
        if (auto* b = asBehaviour(component.get())) world.refreshRunnable(*b);
    ObjectHandle self = handle();
    // Indexing, with the size read anew each round, survives a component being added during the
    // loop, which could invalidate iterators. The handle ends the loop once this object is
    // destroyed.
    for (std::size_t i = 0; i < components_.size() && self->object; ++i) {
        Component* c = components_[i].get();
        auto* b = asBehaviour(c);
        if (now) {
            world.wake(*c);
            // Waking may have destroyed the component, so its handle is checked before it is
            // enabled.
            if (b && b->enabled() && c->handle()->object) world.enable(*b);
        } else if (b) {
            // Deactivation ends the routines; disabling a behaviour alone does not.
            world.routines().stopAll(*b);
            world.disable(*b);
        }
    }
    if (!self->object) return;
    auto children = transform_->children();
    // Handles are gathered first because refreshing one child may destroy or move its siblings.
    // The parent's flag is already set by now, and each child reads it.
    std::vector<ObjectHandle> handles;
    for (Transform* child : children) handles.push_back(child->gameObject().handle());
    for (auto& h : handles)
        if (h->object) static_cast<GameObject*>(h->object)->refreshActive();
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner and name are set and the component stored before the world learns of it, as
    // registration may use them.
    c.gameObject_ = this;
    if (c.name().empty() || c.name() != name()) c.setName(name());
    components_.push_back(std::move(component));
    World::current().registerComponent(c);
    return c;
}

Component* GameObject::addComponent(std::string_view typeName) {
    std::unique_ptr<Component> made = componentFactory ? componentFactory(typeName) : nullptr;
    if (!made) {
        Log::error("Can't add component '" + std::string(typeName) + "' to " + name() +
                   " because such a component type does not exist.");
        return nullptr;
    }
    return &attach(std::move(made));
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (const auto& c : components_) {
        if (componentTypeTest ? componentTypeTest(*c, typeName) : c->typeName() == typeName) return c.get();
    }
    return nullptr;
}

void GameObject::collectInChildren(bool includeInactive, const std::function<void(Component*)>& visit) const {
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (!includeInactive && !go->activeInHierarchy_) continue;
        for (const auto& c : go->components_) visit(c.get());
        auto& children = go->transform_->children();
        // Pushed in reverse so that the stack gives them back in child order: for children A and
        // B, B goes on first and A comes off first, followed by A's own descendants.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

GameObject* GameObject::find(std::string_view nameOrPath) {
    World* world = World::tryCurrent();
    if (!world || nameOrPath.empty()) return nullptr;
    // A leading slash limits the search to roots. "/Door" matches only a root named Door, while
    // "Door" matches at any depth. "Root/Child" splits into the root name "Root" and the path
    // "Child" looked up below it.
    bool rootOnly = nameOrPath.front() == '/';
    if (rootOnly) nameOrPath.remove_prefix(1);
    auto slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);

    std::vector<Scene*> order;
    if (Scene* active = world->tryActiveScene()) order.push_back(active);
    for (auto& scene : world->scenes())
        if (scene.get() != world->tryActiveScene()) order.push_back(scene.get());

    for (Scene* scene : order) {
        if (!scene->isLoaded()) continue;
        for (GameObject* root : scene->rootObjects()) {
            if (slash == std::string_view::npos && !rootOnly) {
                if (GameObject* found = findActiveByName(root->transform(), first)) return found;
                continue;
            }
            if (root->name() != first) continue;
            Transform* t = slash == std::string_view::npos
                               ? &root->transform()
                               : root->transform().find(nameOrPath.substr(slash + 1));
            // An inactive match doesn't end the search, since a later root of the same name may
            // hold an active one.
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
    }
    return nullptr;
}

std::string GameObject::path() const {
    std::string out = name();
    for (Transform* p = transform_ ? transform_->parent() : nullptr; p; p = p->parent())
        out = p->gameObject().name() + "/" + out;
    return out;
}

}  // namespace arbook::engine
