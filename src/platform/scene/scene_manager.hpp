#pragma once
// Opens and closes scenes, asynchronously.
//
// A load runs over the frames the build list gives the scene (k). It advances
// at the async step (12) of each frame, starting with the frame of the request:
//   request frame:           progress reads 0 until that frame's async step;
//   after the i-th advance:  progress = 0.9 * i / k (i = 1..k);
//   advance k + 1:           activation, when allowed; held at 0.9 otherwise.
// So with k >= 1 routines see 0.9 for at least one frame before activation;
// with k = 0 the scene activates at the async step of the request frame and
// the operation is done from the next frame on.
// Activation: a single load first unloads every open scene (each raising
// sceneUnloaded); then the new scene's objects and components are all made
// and their references resolved, then awake and enable run, then sceneLoaded
// (scene, mode) is raised, then the operation is done. Start runs in the next
// frame, before the objects' first update. A single load makes the new scene
// the active one; an additive load leaves the active scene alone.
// An unload runs over the scene's unloadFrames (u, 0 by default): after the
// i-th advance progress reads 0.9 * i / u, and at advance u + 1 (u = 0: the
// async step of the request frame) the scene's objects are destroyed
// (disable, destroy); if the scene was the active one, the first remaining
// loaded scene becomes active; then sceneUnloaded is raised and the
// operation is done (progress 1). A scene being unloaded still counts as
// loaded, but cannot be unloaded again, and does not count toward the
// scenes that must remain.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/async_operation.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/notification.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/build_list.hpp"

namespace arbook::engine {

enum class LoadSceneMode { Single, Additive };
std::string_view toString(LoadSceneMode mode);

// A scene read and checked, ready to be made in one go.
class PreparedScene {
public:
    virtual ~PreparedScene() = default;
    // Makes every object and component into the scene; runs inside a
    // creation batch, so no component runs before all exist.
    virtual void instantiate(Scene& scene) = 0;
};

// Reads a build entry's scene file; nullptr with `error` set when the file
// is refused.
using SceneSource = std::function<std::unique_ptr<PreparedScene>(const BuildEntry&, std::string& error)>;

class SceneManager : public WorldService {
public:
    explicit SceneManager(World& world);
    // The scene manager of the current world.
    static SceneManager& current();

    void setBuildList(BuildList list) { buildList_ = std::move(list); }
    const BuildList& buildList() const { return buildList_; }
    void setSceneSource(SceneSource source) { source_ = std::move(source); }

    // nullptr, with an engine error line, when refused.
    AsyncOperationPtr loadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperationPtr loadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperationPtr unloadSceneAsync(Scene& scene);
    AsyncOperationPtr unloadSceneAsync(std::string_view name);
    AsyncOperationPtr unloadSceneAsync(int buildIndex);

    Scene& getActiveScene() { return world_.activeScene(); }
    bool setActiveScene(Scene& scene);
    int sceneCount() const;
    Scene* getSceneAt(int index) const;
    // The earliest loaded copy.
    Scene* getSceneByName(std::string_view name) const;
    Scene* getSceneByBuildIndex(int buildIndex) const;
    // Its unload has been asked for and not yet carried out.
    bool isUnloading(const Scene& scene) const;

    Notification<Scene&, LoadSceneMode>& sceneLoaded() { return sceneLoaded_; }
    Notification<Scene&>& sceneUnloaded() { return sceneUnloaded_; }
    Notification<Scene&, Scene&>& activeSceneChanged() { return activeSceneChanged_; }

    // Releases the assets nothing holds any more. Judged at the async step,
    // after the frame's deferred destruction.
    AsyncOperationPtr unloadUnusedAssets();
    // Asks the memory manager to collect; counted for tests.
    void collectGarbage();
    long unusedAssetRequests() const { return unusedAssetRequests_; }
    long garbageCollections() const { return garbageCollections_; }

    // Used by the operations.
    void activate(const BuildEntry& entry, int buildIndex, PreparedScene& prepared, LoadSceneMode mode);
    void finishUnload(Scene& scene);

private:
    AsyncOperationPtr startLoad(int buildIndex, LoadSceneMode mode);
    World& world_;
    BuildList buildList_;
    SceneSource source_;
    Notification<Scene&, LoadSceneMode> sceneLoaded_;
    Notification<Scene&> sceneUnloaded_;
    Notification<Scene&, Scene&> activeSceneChanged_;
    // Scenes whose unload has been asked for and not yet carried out.
    std::vector<const Scene*> unloading_;
    long unusedAssetRequests_ = 0;
    long garbageCollections_ = 0;
};

}  // namespace arbook::engine
