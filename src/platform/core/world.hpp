#pragma once
// The world: every scene object, the open scenes, the clock and the frame loop.
//
// One frame, `step(dt)`, runs these steps in this order:
//   1. input: the frame's input is taken from the backend (Input hooks);
//   2. start: enabled behaviours that have not started yet start;
//   3. fixed steps, 0 or more (fixed delta 0.02 s by default), each: fixed
//      updates, then the physics step and its trigger reports (FixedStep hooks);
//      behaviours created in a fixed step start before the next one;
//   4. frame update (behaviours created during the fixed steps start first);
//   5. routines waiting for the next frame, for seconds or for a finished
//      operation resume;
//   6. animation step: clip events, root motion (Animation hooks);
//   7. late update;
//   8. tween step: completion callbacks run here (Tween hooks);
//   9. rendering: each enabled camera, then post-render callbacks (Render hooks);
//  10. routines waiting for the end of the frame resume;
//  11. deferred destruction: marked objects and components are disabled, told
//      they are destroyed and removed, repeated until none is left;
//  12. async operations advance (Async hooks, then every pending operation):
//      load and unload progress, activation, scene loaded/unloaded
//      notifications; routines waiting on them resume in step 5 of the next frame.
// Behaviours created during a frame after step 4 start in step 2 of the next
// frame and get their first update then. Per-frame input (went-down flags,
// axes) is the same in every fixed step and in the update of one frame.
// Objects marked for destruction stay present, usable and counted as children
// until step 11, and their routines still resume in steps 5 and 10 of that frame.
//
// Behaviours are called in the order they were created. Every call into a
// component runs behind the call boundary (call_boundary.hpp).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/async_operation.hpp"
#include "platform/core/block_pool.hpp"
#include "platform/core/routine_scheduler.hpp"
#include "platform/core/time.hpp"

namespace arbook::engine {

class Behaviour;
class Component;
class GameObject;
class Object;
class Scene;

enum class FrameStep { Input, FixedStep, Animation, Tween, Render, Async };

// A service that lives as long as its world (scene manager, input, tweens).
class WorldService {
public:
    virtual ~WorldService() = default;
};

// Told when a marked object (Object::setDestructionMark) is destroyed, while
// it is still there: before its references read as missing.
class DestructionListener {
public:
    virtual void objectDestroyed(Object& object) = 0;

protected:
    ~DestructionListener() = default;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the calling code runs in: the most recently made one alive.
    static World& current();
    static World* tryCurrent();

    // Runs one frame with the given unscaled delta in seconds.
    void step(double dt);
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    std::int64_t frame() const { return clock_.frameCount; }

    // Scenes, in the order they were opened.
    Scene& createScene(std::string name, int buildIndex = -1);
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    // The scene new objects go to; made on demand ("Untitled") when none is open.
    Scene& activeScene();
    Scene* tryActiveScene() const { return activeScene_; }
    bool setActiveScene(Scene& scene);
    // Destroys every object of the scene at once and closes it. When it was
    // the active scene, the first remaining loaded scene becomes active.
    void closeScene(Scene& scene);
    // The same, handing the closed scene to the caller (for notifications
    // that name it).
    std::unique_ptr<Scene> detachScene(Scene& scene);

    GameObject& createObject(std::string name, Scene* scene = nullptr);
    std::size_t objectCount() const { return objects_.size(); }

    void destroy(Object* object);
    void destroyImmediate(Object* object);
    void runDeferredDestruction();

    // While a batch is open, new components wait to awake and enable until
    // the batch closes; scene activation uses this to resolve every reference
    // before any component runs.
    void beginBatch();
    void endBatch();

    RoutineScheduler& routines() { return routines_; }

    void addHook(FrameStep step, std::function<void()> hook);
    void addDestructionListener(DestructionListener& listener);
    void removeDestructionListener(DestructionListener& listener);
    void addOperation(AsyncOperationPtr operation);
    std::size_t pendingOperations() const { return operations_.size(); }

    // Application moments, sent to every active behaviour.
    void sendPause(bool paused);
    void sendQuit();

    // Services by type, made on first use and destroyed with the world,
    // latest first.
    template <class T>
    T& service() {
        auto it = services_.find(typeid(T));
        if (it != services_.end()) return static_cast<T&>(*it->second);
        std::unique_ptr<WorldService> made;
        if constexpr (std::is_constructible_v<T, World&>)
            made = std::make_unique<T>(*this);
        else
            made = std::make_unique<T>();
        T& ref = static_cast<T&>(*made);
        services_.emplace(typeid(T), nullptr);
        services_[typeid(T)] = std::move(made);
        serviceOrder_.push_back(typeid(T));
        return ref;
    }
    template <class T>
    T* findService() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;

    void registerComponent(Component& component);
    void wake(Component& component);
    void enable(Behaviour& behaviour);
    void disable(Behaviour& behaviour);
    void runPendingStarts();
    void runFixedSteps();
    template <class F>
    void forEachBehaviour(int phase, const char* operation, F&& call);
    void forgetBehaviour(Behaviour& behaviour);
    // Called whenever started, enabled or active in hierarchy may have changed.
    void refreshRunnable(Behaviour& behaviour);
    void destroyObjectTree(GameObject& object);
    void destroyComponentNow(Component& component);
    void freeObject(GameObject& object);
    void compactBehaviours();
    void runHooks(FrameStep step);
    // Tells the destruction listeners about a marked object.
    void reportDestruction(Object& object);

    Clock clock_;
    RoutineScheduler routines_{clock_};
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    // Each scene object with its transform in one block (createObject).
    BlockPool objectBlocks_;
    std::vector<GameObject*> objects_;
    std::vector<Behaviour*> behaviours_;
    // Per frame phase (fixed, frame, late update), the behaviours whose type
    // declares it, in the order they were made, so a pass skips the rest;
    // beside each list, whether the behaviour runs now (started, enabled and
    // active in hierarchy), so a pass reads neither behaviour nor object to
    // skip one.
    std::vector<Behaviour*> phaseLists_[3];
    std::vector<std::uint8_t> runnable_[3];
    std::size_t deadBehaviours_ = 0;
    std::vector<ObjectHandle> pendingStarts_;
    std::vector<ObjectHandle> pendingDestroy_;
    // The objects of the trees being destroyed now, and the walk that finds
    // them (destroyObjectTree).
    std::vector<ObjectHandle> doomed_;
    std::vector<GameObject*> treeStack_;
    int batchDepth_ = 0;
    std::vector<ObjectHandle> batched_;
    std::vector<std::pair<FrameStep, std::function<void()>>> hooks_;
    std::vector<DestructionListener*> destructionListeners_;
    std::vector<AsyncOperationPtr> operations_;
    std::unordered_map<std::type_index, std::unique_ptr<WorldService>> services_;
    std::vector<std::type_index> serviceOrder_;
    World* previous_ = nullptr;
    bool inLoop_ = false;
};

}  // namespace arbook::engine
