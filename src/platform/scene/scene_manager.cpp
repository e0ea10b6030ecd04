/*
 * Turns requests to open and close scenes into operations queued on the World, and carries out the
 * work when those operations call back. A request is checked at once and refused with an error
 * line and nullptr; an accepted load goes through startLoad to a SceneLoadOperation, which later
 * calls activate, and an accepted unload becomes a SceneUnloadOperation, which later calls
 * finishUnload. unloading_ ties the two ends of an unload together: a scene enters it on request
 * and leaves it in finishUnload. Listeners hear of the changes from activate, finishUnload and
 * setActiveScene.
 */
#include "platform/scene/scene_manager.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/scene_operations.hpp"

namespace arbook::engine {

std::string_view toString(LoadSceneMode mode) {
    return mode == LoadSceneMode::Single ? "Single" : "Additive";
}

SceneManager::SceneManager(World& world) : world_(world) {}

SceneManager& SceneManager::current() { return World::current().service<SceneManager>(); }

AsyncOperationPtr SceneManager::loadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto index = buildList_.indexOf(name);
    if (!index) {
        Log::error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build settings or the "
                   "AssetBundle has not been loaded.");
        return nullptr;
    }
    return startLoad(*index, mode);
}

AsyncOperationPtr SceneManager::loadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (!buildList_.at(buildIndex)) {
        Log::error("Scene with build index: " + std::to_string(buildIndex) +
                   " couldn't be loaded because it has not been added to the build settings.");
        return nullptr;
    }
    return startLoad(buildIndex, mode);
}

// buildIndex must already be known to be in the build list, since the entry is dereferenced
// unchecked; both callers test it first.
AsyncOperationPtr SceneManager::startLoad(int buildIndex, LoadSceneMode mode) {
    const BuildEntry& entry = *buildList_.at(buildIndex);
    std::unique_ptr<PreparedScene> prepared;
    if (source_) {
        std::string error;
        // The scene is read during the request, not over the load frames, so a refused file shows
        // up as nullptr straight away and no operation is queued.
        prepared = source_(entry, error);
        if (!prepared) {
            Log::error(error.empty() ? "Scene '" + entry.name + "' couldn't be read." : error);
            return nullptr;
        }
    }
    struct EmptyScene : PreparedScene {
        void instantiate(Scene&) override {}
    };
    // Without a scene source the load still runs its course and opens a scene with nothing in it.
    // The operation dereferences its prepared scene, so it must be given one.
    if (!prepared) prepared = std::make_unique<EmptyScene>();
    // The operation takes its own copy of entry, so replacing the build list while the load runs
    // does not disturb it.
    auto op = std::make_shared<SceneLoadOperation>(*this, entry, buildIndex, mode, std::move(prepared));
    world_.addOperation(op);
    return op;
}

void SceneManager::activate(const BuildEntry& entry, int buildIndex, PreparedScene& prepared,
                            LoadSceneMode mode) {
    Scene& scene = world_.createScene(entry.name, buildIndex);
    scene.setPath(entry.path);
    if (mode == LoadSceneMode::Single) {
        // The new scene is the active one while the old ones go, so objects
        // made by their destroy moments do not land in a closing scene.
        setActiveScene(scene);
        // Handles are gathered first because finishUnload removes scenes from the collection being
        // walked. A handle also shows when its scene has already gone, for instance closed by a
        // listener during an earlier turn of the loop below.
        std::vector<ObjectHandle> open;
        for (auto& other : world_.scenes())
            if (other.get() != &scene) open.push_back(other->handle());
        for (auto& handle : open)
            if (handle->object) finishUnload(static_cast<Scene&>(*handle->object));
    }
    world_.beginBatch();
    prepared.instantiate(scene);
    world_.endBatch();
    // Raised after endBatch, so listeners find the new components already awake.
    sceneLoaded_.raise(scene, mode);
}

AsyncOperationPtr SceneManager::unloadSceneAsync(Scene& scene) {
    int loaded = sceneCount();
    if (!scene.isLoaded()) {
        Log::error("Scene '" + scene.name() + "' is not loaded and cannot be unloaded.");
        return nullptr;
    }
    if (std::find(unloading_.begin(), unloading_.end(), &scene) != unloading_.end()) {
        Log::error("Scene '" + scene.name() + "' is already being unloaded.");
        return nullptr;
    }
    // Scenes already on their way out do not count as remaining. With three loaded and one
    // unloading, 3 - 1 = 2 and the request passes; the next one sees 3 - 2 = 1 and is refused.
    if (loaded - static_cast<int>(unloading_.size()) <= 1) {
        Log::error("Unloading the last loaded scene " + scene.name() +
                   "(build index: " + std::to_string(scene.buildIndex()) + "), is not supported.");
        return nullptr;
    }
    // A scene whose build index is not in the list has no entry and unloads without waiting
    // frames; a negative frame count is treated as zero too.
    const BuildEntry* entry = buildList_.at(scene.buildIndex());
    const int frames = entry ? std::max(0, entry->unloadFrames) : 0;
    unloading_.push_back(&scene);
    auto op = std::make_shared<SceneUnloadOperation>(*this, scene, frames);
    world_.addOperation(op);
    return op;
}

AsyncOperationPtr SceneManager::unloadSceneAsync(std::string_view name) {
    Scene* scene = getSceneByName(name);
    if (!scene) {
        Log::error("Scene '" + std::string(name) + "' is not loaded and cannot be unloaded.");
        return nullptr;
    }
    return unloadSceneAsync(*scene);
}

AsyncOperationPtr SceneManager::unloadSceneAsync(int buildIndex) {
    Scene* scene = getSceneByBuildIndex(buildIndex);
    if (!scene) {
        Log::error("Scene with build index " + std::to_string(buildIndex) +
                   " is not loaded and cannot be unloaded.");
        return nullptr;
    }
    return unloadSceneAsync(*scene);
}

// Also called by activate for scenes nobody asked to unload; the erase then finds nothing.
void SceneManager::finishUnload(Scene& scene) {
    std::erase(unloading_, &scene);
    // Read before the detach, which may move the active scene on to another one.
    Scene* previousActive = world_.tryActiveScene();
    // closed owns the scene until this function returns, so listeners still receive a live object.
    std::unique_ptr<Scene> closed = world_.detachScene(scene);
    if (!closed) return;
    if (previousActive == closed.get() && world_.tryActiveScene())
        activeSceneChanged_.raise(*closed, *world_.tryActiveScene());
    sceneUnloaded_.raise(*closed);
}

// Listeners are told when the active scene really changes: choosing the scene that is already
// active, or the first one ever, raises nothing.
bool SceneManager::setActiveScene(Scene& scene) {
    Scene* before = world_.tryActiveScene();
    if (!world_.setActiveScene(scene)) return false;
    if (before && before != &scene) activeSceneChanged_.raise(*before, scene);
    return true;
}

bool SceneManager::isUnloading(const Scene& scene) const {
    return std::find(unloading_.begin(), unloading_.end(), &scene) != unloading_.end();
}

int SceneManager::sceneCount() const {
    int n = 0;
    for (auto& s : world_.scenes())
        if (s->isLoaded()) ++n;
    return n;
}

// The index counts loaded scenes alone: with A loaded, B not loaded and C loaded, index 1 gives C.
// A negative or too large index gives nullptr.
Scene* SceneManager::getSceneAt(int index) const {
    int n = 0;
    for (auto& s : world_.scenes())
        if (s->isLoaded() && n++ == index) return s.get();
    return nullptr;
}

Scene* SceneManager::getSceneByName(std::string_view name) const {
    for (auto& s : world_.scenes())
        if (s->isLoaded() && s->name() == name) return s.get();
    return nullptr;
}

Scene* SceneManager::getSceneByBuildIndex(int buildIndex) const {
    for (auto& s : world_.scenes())
        if (s->isLoaded() && s->buildIndex() == buildIndex) return s.get();
    return nullptr;
}

// The request is counted now, while the release happens when the operation runs. The callback
// holds a reference to the world, which must outlive the operation.
AsyncOperationPtr SceneManager::unloadUnusedAssets() {
    ++unusedAssetRequests_;
    World& world = world_;
    auto op = std::make_shared<CallbackOperation>([&world] {
        std::size_t released = world.service<AssetDatabase>().releaseUnused();
        Log::debug("unloaded " + std::to_string(released) + " unused assets");
    });
    world_.addOperation(op);
    return op;
}

// Counts the request and writes a debug line; no memory is released here.
void SceneManager::collectGarbage() {
    ++garbageCollections_;
    Log::debug("garbage collection requested");
}

}  // namespace arbook::engine
