#pragma once
// The way back from a topic's scene to the menu that hid itself for it.
//
// A menu hides itself for every scene that loads over it, whoever opened it
// (one of its tiles, the main panel's buttons). It remembers the first such
// scene, the topic's AR scene, and when the learner comes home (a scene is
// unloaded and the menu's own scene is active again) it takes that scene
// down, so no page is tracked under the menus until a topic is opened again.
// A lesson taken away because its page left the camera leaves its topic's
// scene active: that unload is no way home.
#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"

namespace arbook {

class TopicSceneReturn {
public:
    // A scene loaded over the menu; the first one is the topic's scene.
    void opened(engine::Scene& scene);
    // Whether the unload just reported brings the learner back to `menuScene`.
    static bool isHome(const engine::Scene* menuScene);
    // Unloads the topic's scene if it is still there and is not `unloaded`.
    void takeDown(const engine::Scene& unloaded);
    bool isOpen() const { return static_cast<bool>(topicScene_); }

private:
    engine::Ref<engine::Scene> topicScene_;
};

}  // namespace arbook
