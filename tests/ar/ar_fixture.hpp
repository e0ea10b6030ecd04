#pragma once
// An AR scene with two page targets ("PageA", "PageB"), each carrying the
// lesson loader and a disabled renderer under it, and lesson scenes that each
// hold a root object named after them. Build index 1 is the menu scene.
#include <memory>
#include <string>

#include "app/engine_host.hpp"
#include "ar/ARManager.hpp"
#include "platform/ar/image_target.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/scene_manager.hpp"
#include "support/headless_fixture.hpp"

namespace arbook::ar_test {

struct NamedRootScene : engine::PreparedScene {
    std::string name;
    void instantiate(engine::Scene& scene) override { engine::World::current().createObject(name, &scene); }
};

// Opens the tracking handlers to tests, which drive them report by report.
class ProbeARManager : public ARManager {
public:
    using ARManager::OnTrackingFound;
    using ARManager::OnTrackingLost;
};

class ArFixture : public test::CapturedLog, public test::Headless<runner::EngineHost> {
public:
    explicit ArFixture(int lessonLoadFrames = 2, int lessonUnloadFrames = 0) {
        ARManager::resetFlags();
        scenes().setBuildList(
            engine::BuildList({{"AR", "scenes/AR.json", 0, 0},
                               {"Menu", "scenes/Menu.json", 0, 0},
                               {"PageA", "scenes/PageA.json", lessonLoadFrames, lessonUnloadFrames},
                               {"PageB", "scenes/PageB.json", lessonLoadFrames, lessonUnloadFrames}}));
        scenes().setSceneSource([](const engine::BuildEntry& entry, std::string&) {
            auto scene = std::make_unique<NamedRootScene>();
            scene->name = entry.name;
            return scene;
        });
    }
    ~ArFixture() { ARManager::resetFlags(); }

    engine::SceneManager& scenes() { return host.world().service<engine::SceneManager>(); }

    // Adds a page target to the active scene.
    ProbeARManager& addTarget(const std::string& page) {
        engine::GameObject& target = host.world().createObject("Target_" + page);
        target.addComponent<engine::ImageTargetBehaviour>().TrackableName = page;
        auto& manager = target.addComponent<ProbeARManager>();
        engine::GameObject& content = host.world().createObject("Content");
        content.addComponent<engine::MeshRenderer>().setEnabled(false);
        content.transform().setParent(&target.transform(), false);
        return manager;
    }
    static bool contentShown(const ARManager& manager) {
        return manager.gameObject()
            .transform()
            .getChild(0)
            ->gameObject()
            .getComponent<engine::MeshRenderer>()
            ->enabled();
    }
};

}  // namespace arbook::ar_test
