#pragma once
// A world with a content folder for animation tests: clips and controllers
// are written as files and loaded through the asset database, and an
// animated object carries an Animator and an event receiver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"
#include "support/content_folder.hpp"

namespace arbook::anim_test {

// Receives clip events the way lesson sequencers do: a private Alert(string)
// reached by name, plus a public Ended() and Count(int). Each call is noted
// with the frame it came in.
class EventReceiver : public engine::Behaviour {
public:
    std::vector<std::string> heard;
    void Ended() { note("Ended()"); }
    void Count(int n) { note("Count(" + std::to_string(n) + ")"); }
    void Fail() { throw std::runtime_error("receiver failed"); }

private:
    ARBOOK_REFLECTION_ACCESS(EventReceiver);
    void Alert(const std::string& message) { note("Alert(" + message + ")"); }
    void note(const std::string& call) {
        heard.push_back(call + "@" + std::to_string(engine::Time::frameCount()));
    }
};

class AnimFixture : public ::testing::Test {
protected:
    AnimFixture() { assets.setContentRoot(folder.root()); }

    std::shared_ptr<engine::AnimatorController> controller(std::string_view path, std::string_view json) {
        folder.write(path, json);
        std::string error;
        auto loaded = assets.load<engine::AnimatorController>(path, error);
        EXPECT_TRUE(loaded) << error;
        return loaded;
    }

    // An object "Model Root" with a child "Model", the Animator and a receiver.
    engine::Animator& animated(const std::shared_ptr<engine::AnimatorController>& c) {
        root = &engine::GameObject::create("Model Root");
        child = &engine::GameObject::create("Model");
        child->transform().setParent(&root->transform(), false);
        auto& animator = root->addComponent<engine::Animator>();
        animator.runtimeAnimatorController = c.get();
        receiver = &root->addComponent<EventReceiver>();
        return animator;
    }

    void frames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) world.step(dt);
    }

    engine::LogCapture log;
    engine::World world;
    scene_test::ContentFolder folder;
    engine::AssetDatabase& assets = world.service<engine::AssetDatabase>();
    engine::GameObject* root = nullptr;
    engine::GameObject* child = nullptr;
    EventReceiver* receiver = nullptr;
};

// Idle (no clip) -> Run on "Start"; "Reset" from any state back to Idle; a
// 2 s clip that grows the child and reports "Started" at 0 and "Ended" at 2.
inline constexpr std::string_view runClip = R"({"length": 2.0, "loop": false,
  "curves": [{"path": "Model", "property": "localScale.x", "keys": [[0, 1], [2, 1.5]]}],
  "events": [{"time": 0, "function": "Alert", "string": "Started"},
             {"time": 2, "function": "Alert", "string": "Ended"}]})";

inline constexpr std::string_view lessonController = R"({
  "parameters": [{"name": "Start", "type": "Bool", "default": false}, {"name": "Reset", "type": "Trigger"},
                 {"name": "time", "type": "Float"}, {"name": "stage", "type": "Int", "default": 2}],
  "defaultState": "Idle",
  "states": [{"name": "Idle", "clip": null}, {"name": "Run", "clip": "anim/run.anim", "speed": 1}],
  "transitions": [
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Start", "mode": "If"}]},
    {"from": "Any State", "to": "Idle", "conditions": [{"parameter": "Reset", "mode": "If"}]}]})";

}  // namespace arbook::anim_test
