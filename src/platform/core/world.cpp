/*
 * Keeps the scenes, objects and behaviours of a running world and drives them frame by frame. A
 * registered component is awoken, enabled and queued for its start, after which its behaviour
 * takes part in the fixed, normal and late update passes. Destruction is requested at once but
 * normally carried out near the end of the frame: disable, destroy notice, then release of memory.
 * Callbacks may create or destroy nearly anything, so loops hold handles or indexes and look again
 * after each call. Dead behaviours leave null entries that are squeezed out later, between passes.
 */
#include "platform/core/world.hpp"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>

#include "platform/core/call_boundary.hpp"
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"

namespace arbook::engine {

namespace {
// Set by the constructor and put back by the destructor. step, sendPause and sendQuit swap it for
// the length of their call, so callbacks reach the world that is calling them.
World* currentWorld = nullptr;

// A scene object's block holds the object, then its transform.
constexpr std::size_t transformOffset =
    (sizeof(GameObject) + alignof(Transform) - 1) / alignof(Transform) * alignof(Transform);
// The offset above rounds the object's size up to the transform's alignment: a size of 100 with
// alignment 8 gives (100 + 7) / 8 * 8 = 104.
constexpr std::size_t objectBlockSize = transformOffset + sizeof(Transform);
constexpr std::size_t objectBlockAlignment = std::max(alignof(GameObject), alignof(Transform));

// The object behind a handle the world keeps, when it still exists; the
// world knows the kind it stored, so no cast checks it.
template <class T>
T* alive(const ObjectHandle& handle) {
    // Handles outlive their objects: a non-null handle whose object pointer is null means the
    // object was destroyed. The cast is unchecked, so T must match what was stored.
    return handle && handle->object ? static_cast<T*>(handle->object) : nullptr;
}
Behaviour* aliveBehaviour(const ObjectHandle& handle) {
    return handle ? asBehaviour(asComponent(handle->object)) : nullptr;
}
}  // namespace

// Remembers the world that was current before. Worlds therefore have to end in the reverse order
// of their creation, or the destructor would make a dead world current.
World::World() : objectBlocks_(objectBlockSize, objectBlockAlignment), previous_(currentWorld) {
    currentWorld = this;
}

World::~World() {
    // Objects go first, with their disable and destroy moments, while the
    // services they may still call are alive.
    while (!scenes_.empty()) closeScene(*scenes_.back());
    while (!objects_.empty()) destroyImmediate(objects_.back());
    // Services go in the reverse of their recorded order, so a later one can still use an earlier
    // one while it shuts down.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
    operations_.clear();
    currentWorld = previous_;
}

World& World::current() {
    if (!currentWorld) throw std::logic_error("no engine world is running");
    return *currentWorld;
}

World* World::tryCurrent() { return currentWorld; }

// ---- scenes ----

Scene& World::createScene(std::string name, int buildIndex) {
    // The vector holds pointers, so a returned Scene reference stays valid when more scenes are
    // added. Creating a scene does not make it active.
    scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    Scene& scene = *scenes_.back();
    scene.setLoaded(true);
    return scene;
}

Scene& World::activeScene() {
    // The choice is made on first demand and then kept: the first loaded scene in creation order,
    // or a new "Untitled" one. A caller therefore always gets a scene, even in an empty world.
    if (!activeScene_) {
        for (auto& scene : scenes_)
            if (scene->isLoaded()) {
                activeScene_ = scene.get();
                break;
            }
    }
    if (!activeScene_) activeScene_ = &createScene("Untitled");
    return *activeScene_;
}

bool World::setActiveScene(Scene& scene) {
    if (!scene.isLoaded()) return false;
    activeScene_ = &scene;
    return true;
}

// The owner returned by detachScene is dropped here, which deletes the scene if this world held
// it.
void World::closeScene(Scene& scene) { detachScene(scene); }

std::unique_ptr<Scene> World::detachScene(Scene& scene) {
    // Marked unloaded before any destroy moment runs, so setActiveScene refuses the closing scene
    // from then on.
    scene.setLoaded(false);
    // Roots in order; objects that destroy moments make in the closing scene
    // go too, a bounded number of times.
    // The roots leave the scene's list first, so each destruction does not
    // have to find and erase itself there (a closing scene of many roots
    // would cost the square of their count).
    for (int pass = 0; pass < 8 && !scene.roots_.empty(); ++pass) {
        // Handles rather than pointers, because destroying one root may run code that destroys
        // another root of this list.
        std::vector<ObjectHandle> roots;
        for (GameObject* root : scene.roots_.items()) roots.push_back(root->handle());
        scene.roots_.clear();
        for (auto& handle : roots)
            if (handle->object) destroyImmediate(handle->object);
    }
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    // A scene that this world does not hold gives null, yet its root objects have already been
    // destroyed by then.
    if (it == scenes_.end()) return nullptr;
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (activeScene_ == owned.get()) {
        // The next loaded scene takes over. With none left the pointer stays null, and
        // activeScene() makes a scene when next asked.
        activeScene_ = nullptr;
        for (auto& s : scenes_)
            if (s->isLoaded()) {
                activeScene_ = s.get();
                break;
            }
    }
    return owned;
}

// ---- objects ----

GameObject& World::createObject(std::string name, Scene* scene) {
    // Without a given scene the object goes to the active one, which this call may have to create.
    Scene& home = scene ? *scene : activeScene();
    char* block = static_cast<char*>(objectBlocks_.take());
    // Stays null until the object's constructor has finished, which tells the catch block whether
    // there is an object to end before the block is given back.
    GameObject* made = nullptr;
    try {
        // One allocation holds both anchors; each reference still reads only
        // its own object's.
        auto anchors = std::make_shared<std::array<detail::Anchor, 2>>();
        // Both handles share ownership of the one array but point at different elements. The
        // second handle and this raw pointer must be taken before anchors is moved from on the
        // next step.
        detail::Anchor* objectAnchor = &(*anchors)[0];
        ObjectHandle transformAnchor(anchors, &(*anchors)[1]);
        made = new (block) GameObject(ObjectHandle(std::move(anchors), objectAnchor));
        // Owned by the object's component list like any component; the
        // object ends it in place rather than deleting it (~GameObject).
        made->transform_ = new (block + transformOffset) Transform(std::move(transformAnchor));
    } catch (...) {
        if (made) made->~GameObject();
        objectBlocks_.give(block);
        throw;
    }
    GameObject& object = *made;
    object.setName(std::move(name));
    // The transform and a few components, without growing the list.
    object.components_.reserve(4);
    // The object's index in objects_, which freeObject uses to remove it without a search.
    object.worldSlot_ = objects_.size();
    objects_.push_back(&object);
    object.scene_ = &home;
    home.addRoot(&object);
    object.attach(std::unique_ptr<Component>(object.transform_));
    return object;
}

void World::registerComponent(Component& component) {
    // A behaviour enters the general list and one list for each phase bit it has: bit 0 is
    // FixedUpdate, bit 1 Update, bit 2 LateUpdate. With phases_ equal to 5 it joins lists 0 and 2.
    // The recorded slots let it be found again without a search.
    if (auto* behaviour = asBehaviour(&component)) {
        behaviour->slot_ = behaviours_.size();
        behaviours_.push_back(behaviour);
        for (int phase = 0; phase < 3; ++phase)
            if (behaviour->phases_ & (1u << phase)) {
                behaviour->phaseSlots_[phase] = phaseLists_[phase].size();
                phaseLists_[phase].push_back(behaviour);
                // Not runnable yet. refreshRunnable sets the flag once the behaviour has started.
                runnable_[phase].push_back(0);
            }
    }
    // Inside a batch neither Awake nor OnEnable runs here. The component is noted, and endBatch
    // does the rest.
    if (batchDepth_ > 0) {
        component.batched_ = true;
        batched_.push_back(component.handle());
        return;
    }
    if (component.gameObject().activeInHierarchy()) {
        // Awake may destroy the component.
        Behaviour* behaviour = asBehaviour(&component);
        ObjectHandle handle = component.handle();
        wake(component);
        if (behaviour && handle->object && behaviour->enabled()) enable(*behaviour);
    }
}

void World::beginBatch() { ++batchDepth_; }

// Only the outermost end does the work, and an end without a begin is ignored. Components then
// wake in the order they were registered.
void World::endBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // The list is taken away first, so a batch opened by an Awake below collects into a list of
    // its own.
    auto batch = std::move(batched_);
    batched_.clear();
    // All flags are cleared before the first Awake. Otherwise wake would refuse a later component
    // of the batch that an earlier Awake tries to bring to life.
    for (auto& handle : batch)
        if (auto* component = alive<Component>(handle)) component->batched_ = false;
    for (auto& handle : batch) {
        auto* component = alive<Component>(handle);
        if (!component || !component->gameObject().activeInHierarchy()) continue;
        Behaviour* behaviour = asBehaviour(component);
        wake(*component);
        if (behaviour && handle->object && behaviour->enabled()) enable(*behaviour);
    }
}

void World::wake(Component& component) {
    if (component.awoken_ || component.batched_) return;
    // Set before the call, so a nested request during Awake does not run it twice.
    component.awoken_ = true;
    guardedCall(&component, "Awake", [&] { component.awake(); });
}

// Does nothing before Awake or when OnEnable has already been delivered. The flag is set before
// the call for the same reason as in wake.
void World::enable(Behaviour& behaviour) {
    if (behaviour.enableNotified_ || !behaviour.awoken_) return;
    behaviour.enableNotified_ = true;
    ObjectHandle handle = behaviour.handle();
    guardedCall(&behaviour, "OnEnable", [&] { behaviour.onEnable(); });
    // OnEnable may have destroyed the behaviour, hence the handle. Switching off and on before the
    // start can queue it twice, but runPendingStarts skips the second entry because started_ is
    // set by then.
    if (handle->object && !behaviour.started_) pendingStarts_.push_back(handle);
}

void World::disable(Behaviour& behaviour) {
    // OnDisable is delivered only after a matching OnEnable, and once for each.
    if (!behaviour.enableNotified_) return;
    behaviour.enableNotified_ = false;
    guardedCall(&behaviour, "OnDisable", [&] { behaviour.onDisable(); });
}

// ---- frame loop ----

void World::step(double dt) {
    // Written as a negation so that NaN also becomes 0, along with negative values.
    if (!(dt >= 0.0)) dt = 0.0;
    World* outer = currentWorld;
    currentWorld = this;
    ++clock_.frameCount;
    clock_.unscaledDeltaTime = static_cast<float>(dt);
    clock_.unscaledTime += dt;
    // The limit applies before the scale: with dt 0.5, a maximum of 0.1 and a time scale of 2,
    // deltaTime is 0.2, while the unscaled time still advances by 0.5.
    double capped = std::min(dt, static_cast<double>(clock_.maximumDeltaTime));
    clock_.deltaTime = static_cast<float>(capped * clock_.timeScale);
    clock_.time += static_cast<double>(clock_.deltaTime);

    runHooks(FrameStep::Input);  // 1
    runPendingStarts();          // 2
    runFixedSteps();             // 3
    runPendingStarts();          // 4
    forEachBehaviour(1, "Update", [](Behaviour& b) { b.update(); });
    routines_.resumeFrameWaits();                                             // 5
    runHooks(FrameStep::Animation);                                           // 6
    forEachBehaviour(2, "LateUpdate", [](Behaviour& b) { b.lateUpdate(); });  // 7
    runHooks(FrameStep::Tween);                                               // 8
    runHooks(FrameStep::Render);                                              // 9
    routines_.resumeEndOfFrameWaits();                                        // 10
    // Objects passed to destroy() earlier in this frame exist until here. Those marked by the
    // async hooks or operations below wait for the next frame.
    runDeferredDestruction();                                                 // 11
    compactBehaviours();
    runHooks(FrameStep::Async);  // 12
    // Works on a copy, because advance may add operations. Those added now get their first advance
    // next frame.
    auto operations = operations_;
    for (auto& op : operations)
        if (op->advance()) std::erase(operations_, op);
    currentWorld = outer;
}

void World::runFixedSteps() {
    const double dt = clock_.fixedDeltaTime;
    // A zero, negative or NaN step would never catch up with the clock, so the loop below must not
    // begin.
    if (!(dt > 0.0)) return;
    // With a step of 0.02 and 0.05 to cover, two steps run, to 0.04, and the remaining 0.01
    // carries over to the next frame. The small tolerance keeps rounding from delaying a step that
    // is just due.
    while (clock_.fixedTime + dt <= clock_.time + 1e-9) {
        clock_.fixedTime += dt;
        clock_.inFixedStep = true;
        forEachBehaviour(0, "FixedUpdate", [](Behaviour& b) { b.fixedUpdate(); });
        runHooks(FrameStep::FixedStep);
        clock_.inFixedStep = false;
        // Lets behaviours made during one fixed step take part in the next.
        runPendingStarts();
    }
}

void World::runPendingStarts() {
    while (!pendingStarts_.empty()) {
        // Starts may queue further starts. Those land in the emptied list, and the outer loop
        // handles them within the same call.
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& handle : batch) {
            auto* behaviour = aliveBehaviour(handle);
            // A behaviour disabled before it started is queued again when it
            // is enabled.
            if (!behaviour || behaviour->started_ || !behaviour->isActiveAndEnabled()) continue;
            behaviour->started_ = true;
            // Follows started_ at once, since the update passes read the cached flag and not
            // started_ itself.
            refreshRunnable(*behaviour);
            guardedCall(behaviour, "Start", [&] { behaviour->start(); });
        }
    }
}

template <class F>
void World::forEachBehaviour(int phase, const char* operation, F&& call) {
    // Passes can nest, so the former value is restored at the end. Clearing it outright would
    // allow compaction while an outer pass still uses its indexes.
    bool outerLoop = inLoop_;
    inLoop_ = true;
    // The lists only grow while a pass runs (compaction waits for its end);
    // behaviours made meanwhile wait for the next pass.
    const std::vector<Behaviour*>& list = phaseLists_[phase];
    const std::vector<std::uint8_t>& runnable = runnable_[phase];
    const std::size_t count = list.size();
    std::size_t i = 0;
    Behaviour* current = nullptr;
    // One boundary around the whole pass: a failure ends that behaviour's
    // call with its line, and the pass resumes after it.
    while (i < count) {
        try {
            for (; i < count; ++i) {
                // Covers destroyed behaviours too: forgetBehaviour sets the flag to 0 together
                // with nulling the entry.
                if (!runnable[i]) continue;
                current = list[i];
                call(*current);
            }
        } catch (...) {
            // A behaviour that destroyed itself before failing is named no more.
            reportCallFailure(list[i] == current ? current : nullptr, operation, std::current_exception());
            // If entry 3 of 10 throws, the failure is reported and the pass goes on with entry 4.
            // Without this step the same entry would be called again forever.
            ++i;
        }
    }
    inLoop_ = outerLoop;
}

void World::runHooks(FrameStep step) {
    for (std::size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].first == step) {
            // Copied before the call, because a hook that adds another may move the vector's
            // contents. A hook added for the same step still runs in this pass, as the size is
            // read afresh.
            auto hook = hooks_[i].second;
            hook();
        }
}

void World::addHook(FrameStep step, std::function<void()> hook) {
    hooks_.emplace_back(step, std::move(hook));
}

void World::addDestructionListener(DestructionListener& listener) {
    // The listener is not owned and must be removed before it goes away.
    destructionListeners_.push_back(&listener);
}

void World::removeDestructionListener(DestructionListener& listener) {
    std::erase(destructionListeners_, &listener);
}

void World::reportDestruction(Object& object) {
    // Listeners must not be added or removed from within objectDestroyed, as that would invalidate
    // this iteration. The object's handle still leads to it at this point.
    for (DestructionListener* listener : destructionListeners_) listener->objectDestroyed(object);
}

void World::addOperation(AsyncOperationPtr operation) {
    if (operation) operations_.push_back(std::move(operation));
}

void World::sendPause(bool paused) {
    World* outer = currentWorld;
    currentWorld = this;
    // Behaviours made by the callbacks are left out. The second bound matters if a callback
    // shrinks the list, for example through a nested step.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        // The enabled state is not asked for, so a disabled behaviour on an active object is told
        // as well.
        if (!b || !b->awoken_ || !b->gameObject_->activeInHierarchy_) continue;
        guardedCall(b, "OnApplicationPause", [&] { b->onApplicationPause(paused); });
    }
    currentWorld = outer;
}

void World::sendQuit() {
    World* outer = currentWorld;
    currentWorld = this;
    // Same walk and same conditions as in sendPause.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->awoken_ || !b->gameObject_->activeInHierarchy_) continue;
        guardedCall(b, "OnApplicationQuit", [&] { b->onApplicationQuit(); });
    }
    currentWorld = outer;
}

// ---- destruction ----

void World::destroy(Object* object) {
    if (!object || object->markedForDestruction_) return;
    const ObjectKind kind = object->objectKind();
    if (kind == ObjectKind::Transform) {
        Log::error("Destroying the transform component is not permitted. Destroy the game object instead.");
        return;
    }
    if (kind == ObjectKind::Other) {
        Log::error("Destroying assets is not permitted to avoid data loss.");
        return;
    }
    // The mark makes repeated requests harmless: an object enters the queue once.
    object->markedForDestruction_ = true;
    pendingDestroy_.push_back(object->handle());
}

void World::destroyImmediate(Object* object) {
    if (!object) return;
    const ObjectKind kind = object->objectKind();
    if (kind == ObjectKind::GameObject) {
        destroyObjectTree(*static_cast<GameObject*>(object));
    } else if (kind == ObjectKind::Transform) {
        Log::error("Destroying the transform component is not permitted. Destroy the game object instead.");
    } else if (kind != ObjectKind::Other) {
        destroyComponentNow(*static_cast<Component*>(object));
    }
}

void World::runDeferredDestruction() {
    // Destroy moments may request more destruction, so this repeats until the queue is empty. A
    // child already destroyed along with its parent is skipped through its handle.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& handle : batch)
            if (handle->object) destroyImmediate(handle->object);
    }
}

void World::destroyObjectTree(GameObject& root) {
    // The trees being destroyed share one list: a destroy moment that
    // destroys another tree adds it after this one and takes it off again.
    const std::size_t first = doomed_.size();
    // Collects the tree with parents before children. For A with children B and C, and D below B,
    // pushing children in reverse gives the order A, B, D, C.
    treeStack_.push_back(&root);
    while (!treeStack_.empty()) {
        GameObject* go = treeStack_.back();
        treeStack_.pop_back();
        doomed_.push_back(go->handle());
        auto& children = go->transform().children_.items();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            treeStack_.push_back(&(*it)->gameObject());
    }
    // Entries from first to last belong to this call. Nested calls append behind them and may move
    // the storage, which is why the loops go by index.
    const std::size_t last = doomed_.size();
    // Disable every behaviour of the tree, then tell every component it goes.
    for (std::size_t at = first; at < last; ++at) {
        auto* go = alive<GameObject>(doomed_[at]);
        if (!go) continue;
        go->markedForDestruction_ = true;
        // The size is read on every round, because a callback may add or remove components.
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            auto* b = asBehaviour(go->components_[i].get());
            if (!b) continue;
            routines_.stopAll(*b);
            disable(*b);
        }
    }
    for (std::size_t at = first; at < last; ++at) {
        auto* go = alive<GameObject>(doomed_[at]);
        if (!go) continue;
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            // A component that never woke gets no OnDestroy. The second flag prevents a repeat
            // when destruction is requested again from inside the callback.
            if (!c->awoken_ || c->destroyNotified_) continue;
            c->destroyNotified_ = true;
            guardedCall(c, "OnDestroy", [&] { c->onDestroy(); });
        }
    }
    // Backwards, so children are freed before their parents: C, D, B, A in the example above. Each
    // one can then detach from a parent that still exists.
    for (std::size_t at = last; at-- > first;)
        if (auto* go = alive<GameObject>(doomed_[at])) freeObject(*go);
    doomed_.resize(first);
}

void World::freeObject(GameObject& object) {
    Transform& own = object.transform();
    // A child leaves its parent's list, while a root leaves its scene's. After closeScene has
    // emptied that list there is nothing left to find.
    if (own.parent_)
        own.detachFromParent();
    else if (object.scene_)
        object.scene_->removeRoot(&object);
    for (auto& component : object.components_) {
        if (auto* b = asBehaviour(component.get())) {
            routines_.stopAll(*b);
            forgetBehaviour(*b);
        }
        // Listeners hear of it before the anchor is released, while handles still resolve.
        // Afterwards every handle reads null.
        if (component->destructionMark() != 0) reportDestruction(*component);
        component->releaseAnchor();
    }
    if (object.destructionMark() != 0) reportDestruction(object);
    object.releaseAnchor();
    // Children left over (made during the destroy moments) go with it.
    std::vector<GameObject*> orphans;
    for (Transform* child : object.transform().children_.items()) {
        // The link is cut first, so that freeing the orphan does not reach back into this dying
        // parent.
        child->parent_ = nullptr;
        orphans.push_back(&child->gameObject());
    }
    object.transform().children_.clear();
    for (GameObject* orphan : orphans) {
        // Without a parent it counts as a root, and freeObject will take it out of the scene's
        // root list again.
        if (orphan->scene_) orphan->scene_->addRoot(orphan);
        destroyObjectTree(*orphan);
    }
    // Read only now, because freeing orphans can move this object to another slot. The last object
    // fills the gap: freeing slot 1 of 5 moves the object from slot 4 to slot 1 and updates its
    // index.
    std::size_t slot = object.worldSlot_;
    if (slot + 1 != objects_.size()) {
        objects_[slot] = objects_.back();
        objects_[slot]->worldSlot_ = slot;
    }
    objects_.pop_back();
    // The memory belongs to the block pool, so the destructor is called by hand. The object sits
    // at the start of its block, which makes its address the block's address.
    object.~GameObject();
    objectBlocks_.give(&object);
}

void World::destroyComponentNow(Component& component) {
    GameObject& go = component.gameObject();
    ObjectHandle handle = component.handle();
    if (auto* b = asBehaviour(&component)) {
        routines_.stopAll(*b);
        disable(*b);
    }
    // OnDisable may have destroyed this component or its whole object. Neither it nor go may be
    // touched then, and the same holds after OnDestroy below.
    if (!handle->object) return;
    if (component.awoken_ && !component.destroyNotified_) {
        component.destroyNotified_ = true;
        guardedCall(&component, "OnDestroy", [&] { component.onDestroy(); });
    }
    if (!handle->object) return;
    // Has to precede the erase, which deletes the component while the lists would still point to
    // it.
    if (auto* b = asBehaviour(&component)) forgetBehaviour(*b);
    if (component.destructionMark() != 0) reportDestruction(component);
    component.releaseAnchor();
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it != go.components_.end()) go.components_.erase(it);
}

void World::forgetBehaviour(Behaviour& behaviour) {
    // The entry is compared with the behaviour itself, so a second call finds null and does not
    // count it twice. Entries are nulled, not erased, to keep the indexes of running passes valid.
    if (behaviour.slot_ < behaviours_.size() && behaviours_[behaviour.slot_] == &behaviour) {
        behaviours_[behaviour.slot_] = nullptr;
        ++deadBehaviours_;
    }
    for (int phase = 0; phase < 3; ++phase) {
        std::vector<Behaviour*>& list = phaseLists_[phase];
        const std::size_t slot = behaviour.phaseSlots_[phase];
        if (slot < list.size() && list[slot] == &behaviour) {
            list[slot] = nullptr;
            runnable_[phase][slot] = 0;
        }
    }
}

// Recomputes the cached flag for each phase list that holds the behaviour. It has to be called
// after a change to any of the conditions below, or passes act on the old state.
void World::refreshRunnable(Behaviour& behaviour) {
    const bool runs = behaviour.started_ && behaviour.enabled_ && behaviour.gameObject_ &&
                      behaviour.gameObject_->activeInHierarchy_;
    for (int phase = 0; phase < 3; ++phase) {
        const std::size_t slot = behaviour.phaseSlots_[phase];
        if (slot < phaseLists_[phase].size() && phaseLists_[phase][slot] == &behaviour)
            runnable_[phase][slot] = runs ? 1 : 0;
    }
}

void World::compactBehaviours() {
    // Waits until at least half the entries are dead: with 10 entries, 4 dead ones stay and 5
    // trigger the work. This spares most frames a full rewrite of the lists.
    if (inLoop_ || deadBehaviours_ == 0 || deadBehaviours_ * 2 < behaviours_.size()) return;
    std::erase(behaviours_, nullptr);
    for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = i;
    for (int phase = 0; phase < 3; ++phase) {
        std::vector<Behaviour*>& list = phaseLists_[phase];
        std::vector<std::uint8_t>& runnable = runnable_[phase];
        // Moves live entries forward in their order along with their flags: [A, null, B] becomes
        // [A, B], and B's slot changes from 2 to 1.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]) {
                list[kept] = list[i];
                runnable[kept] = runnable[i];
                list[kept]->phaseSlots_[phase] = kept;
                ++kept;
            }
        list.resize(kept);
        runnable.resize(kept);
    }
    deadBehaviours_ = 0;
}

}  // namespace arbook::engine
