/*
 * Steps a headless engine host frame by frame to check how virtual buttons reach a handler's
 * callbacks, and how a material's alpha fades while a button is held. The button tests feed a
 * scripted tracker, run a frame, then read the order of entries in one shared call list. The fade
 * tests skip the tracker and call the press and release handlers through reflection, then count
 * frames until alpha lands on its end value. Both follow the same pattern of input, then frames,
 * then expectations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/engine_host.hpp"
#include "ar/ShowLungsDetails.hpp"
#include "ar/VirtualButtonEventHandler.hpp"
#include "platform/ar/image_target.hpp"
#include "platform/ar/object_tracker.hpp"
#include "platform/ar/scripted_tracker.hpp"
#include "platform/ar/virtual_button.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"
#include "support/headless_fixture.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Ref;

// The lungs page: a target with two virtual buttons (one inactive), the
// handler wired to a recorder, and a play button.
class VirtualButtonsTest : public ::testing::Test, public test::Headless<runner::EngineHost> {
protected:
    // The page, both buttons and the wiring are built inside one batch, with the handler added
    // after the buttons it collects. The name given to found() must equal TrackableName. A frame
    // runs before and after that call, so every test starts with the target already found.
    void SetUp() override {
        host.world().beginBatch();
        page = &GameObject::create("ImageTarget_Lungs");
        page->addComponent<engine::ImageTargetBehaviour>().TrackableName = "Lungs";
        addButton("ShowInside", true);
        addButton("Hidden", false);
        auto& play = GameObject::create("PlayButton").addComponent<engine::Button>();
        play.onClick.addListener([this] { calls.push_back("play"); });
        handler = &page->addComponent<VirtualButtonEventHandler>();
        handler->btnplay = Ref<engine::Button>(&play);
        handler->OnButtonPressed.addListener([this] { calls.push_back("pressed"); });
        handler->OnButtonReleased.addListener([this] { calls.push_back("released"); });
        host.world().endBatch();
        frame();
        tracker().found("Lungs");
        frame();
    }
    void addButton(const std::string& name, bool active) {
        GameObject& button = GameObject::create(name);
        button.addComponent<engine::VirtualButtonBehaviour>().VirtualButtonName = name;
        button.transform().setParent(&page->transform(), false);
        button.setActive(active);
    }
    engine::ScriptedTracker& tracker() { return engine::ObjectTracker::current().scripted(); }

    GameObject* page = nullptr;
    VirtualButtonEventHandler* handler = nullptr;
    // One list takes entries from all three listeners, so comparing it checks their order as well
    // as their number.
    std::vector<std::string> calls;
};

TEST_F(VirtualButtonsTest, APressRunsTheWiredCallbacksThenClicksPlayAndAReleaseOnlyItsOwn) {
    EXPECT_EQ(handler->pageButtons.size(), 1u) << "inactive buttons are not collected";
    tracker().press("ShowInside");
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"pressed", "play"}));
    // The release adds one entry and no second "play", which shows that only a press clicks the
    // play button.
    tracker().release("ShowInside");
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"pressed", "play", "released"}));

    // The inactive button, even once active, was never registered.
    page->transform().find("Hidden")->gameObject().setActive(true);
    tracker().press("Hidden");
    frame();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(VirtualButtonsTest, ADestroyedHandlerHearsNothingMore) {
    // The frame after destroy comes before the press, so the press meets a handler that is already
    // gone. An empty list covers the play button too, since its click comes through the handler.
    engine::Object::destroy(handler);
    frame();
    tracker().press("ShowInside");
    frame();
    EXPECT_TRUE(calls.empty());
}

// The lungs fade at a steady frame rate: how many frames each fade takes,
// and what a press or release in the middle of one does.
class LungsFadeTest : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override {
        host.world().beginBatch();
        lungs = &GameObject::create("Lungs");
        renderer = &lungs->addComponent<engine::MeshRenderer>();
        shared = std::make_shared<engine::Material>();
        shared->setColor("_Color", engine::Color(1, 1, 1, 1));
        // The fixture keeps its own pointer to the shared material, so a test can compare it with
        // the renderer's material after a fade.
        renderer->setSharedMaterial(shared);
        details = &GameObject::create("Details").addComponent<ShowLungsDetails>();
        details->lungs = Ref<GameObject>(lungs);
        host.world().endBatch();
    }
    void frame() { host.step(GetParam()); }
    // Frames until alpha stops at `end`, at most `limit`.
    int framesUntil(float end, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            frame();
            // Exact float equality works because the last frame of a fade writes the end value
            // itself. If alpha never lands on it, the result is -1, which no expected frame count
            // can equal.
            if (details->alpha == end) return i;
        }
        return -1;
    }
    void press() { reach("HandleVirtualButtonPressed"); }
    void release() { reach("HandleVirtualButtonReleased"); }
    // The wiring reaches the private handlers by name.
    void reach(const char* method) {
        const auto* type = engine::TypeRegistry::instance().find<ShowLungsDetails>();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(type, nullptr);
        type->findMethods(method).front()->invoke(details, {});
    }
    // The frames a fade takes when each adds dt + 0.01 to its progress: the
    // frame that writes the end value is the first whose progress is >= 1.
    int expectedFrames() const {
        const float step = static_cast<float>(GetParam()) + 0.01f;
        float t = 0.0f;
        // The count starts at 1 for the frame that writes the start value with progress still at
        // zero. At 60 fps a step is about 0.0267, so 38 steps pass 1 and the result is 39.
        int frames = 1;
        while (t < 1.0f) {
            t += step;
            ++frames;
        }
        return frames;
    }

    runner::EngineHost host;
    GameObject* lungs = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    std::shared_ptr<engine::Material> shared;
    ShowLungsDetails* details = nullptr;
};

TEST_P(LungsFadeTest, FadesToHalfWhileHeldAndBackOnRelease) {
    // 38 steps of progress after the first write at 60 fps (about 0.63 s),
    // 24 at 30 fps (0.8 s).
    EXPECT_EQ(expectedFrames(), GetParam() < 0.02 ? 39 : 25);
    frame();
    EXPECT_FALSE(renderer->hasMaterialInstance()) << "nothing is written before a press";
    press();
    EXPECT_EQ(framesUntil(0.5f), expectedFrames());
    EXPECT_FLOAT_EQ(renderer->material().getColor("_Color").a, 0.5f);
    EXPECT_FLOAT_EQ(shared->getColor("_Color").a, 1.0f) << "only this object's own material changes";
    release();
    EXPECT_EQ(framesUntil(1.0f), expectedFrames());
}

TEST_P(LungsFadeTest, APressOrReleaseMidFadeStartsAFreshFade) {
    press();
    // At 60 fps this runs 19 frames, which is 18 steps or a progress of about 0.48. A straight
    // fade from 1 to 0.5 is then near 0.76, inside the tolerance around 0.75.
    for (int i = 0; i < expectedFrames() / 2; ++i) frame();
    EXPECT_NEAR(details->alpha, 0.75f, 0.05f);
    release();
    frame();
    EXPECT_FLOAT_EQ(details->alpha, 0.5f) << "the fade back starts from half";
    // The first frame after the release only wrote the start value, so further frames are needed
    // before alpha can rise above half.
    frame();
    frame();
    EXPECT_GT(details->alpha, 0.5f);
    press();
    frame();
    EXPECT_FLOAT_EQ(details->alpha, 1.0f) << "a press while fading back jumps to opaque";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, LungsFadeTest, ::testing::Values(1.0 / 60, 1.0 / 30),
                         [](const ::testing::TestParamInfo<double>& info) {
                             // Rounding guards against 1.0 / param landing just under a whole
                             // number, which a plain cast would cut to 59. The suffix is plain
                             // letters because test names may not hold punctuation.
                             return std::to_string(static_cast<int>(std::lround(1.0 / info.param))) + "fps";
                         });

}  // namespace
}  // namespace arbook
