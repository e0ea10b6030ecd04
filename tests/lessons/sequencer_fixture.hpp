#pragma once
// A lesson model for the sequencers: an animator whose controller has the
// parameters the family uses (and a single state), and a play button image.
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/engine_host.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/image.hpp"
#include "support/headless_fixture.hpp"

namespace arbook::lesson_test {

class SequencerFixture : public test::CapturedLog, public test::Headless<runner::EngineHost> {
public:
    SequencerFixture() {
        std::string error;
        controller = engine::AnimatorController::parse(R"({"parameters": [
              {"name": "Start", "type": "Bool"}, {"name": "Reverse", "type": "Bool"},
              {"name": "return", "type": "Bool"}, {"name": "Reset", "type": "Trigger"}],
            "defaultState": "Idle", "states": [{"name": "Idle", "clip": null}], "transitions": []})",
                                                       nullptr, error);
        if (!controller) throw std::runtime_error(error);
        host.world().beginBatch();
        model = &engine::GameObject::create("Model");
        animator = &model->addComponent<engine::Animator>();
        animator->runtimeAnimatorController = engine::Ref<engine::AnimatorController>(controller.get());
        button = &engine::GameObject::create("PlayButton").addComponent<engine::Image>();
    }
    // Ends the batch that the test's own set-up joins, and runs a frame.
    void ready() {
        host.world().endBatch();
        frame();
    }
    bool param(const char* name) const { return animator->GetBool(name); }
    float buttonScale() const { return button->transform().localScale().x; }

    std::shared_ptr<engine::AnimatorController> controller;
    engine::GameObject* model = nullptr;
    engine::Animator* animator = nullptr;
    engine::Image* button = nullptr;
};

}  // namespace arbook::lesson_test
