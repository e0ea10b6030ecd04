#include "ar/AR_UI.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "ar/ar_fixture.hpp"
#include "menus/swipe_menu.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/scrollbar.hpp"

namespace arbook {
namespace {

using ar_test::ArFixture;
using engine::GameObject;
using engine::Ref;

// The menu scene's "Canvas" with the carousel three levels down, and a
// lesson scene (build index 2, unloading over two frames) with the overlay.
class ARUITest : public ::testing::Test, protected ArFixture {
protected:
    ARUITest() : ArFixture(0, 2) {}
    void SetUp() override {
        scenes().loadSceneAsync("Menu");
        frame();
        canvas = &host.world().createObject("Canvas");
        GameObject* parent = canvas;
        for (const char* name : {"TopicCanvas", "PagesScroll"}) {
            GameObject& child = GameObject::create(name);
            child.transform().setParent(&parent->transform(), false);
            parent = &child;
        }
        GameObject& layout = GameObject::create("VerticalLayout");
        layout.transform().setParent(&parent->transform(), false);
        group = &layout.addComponent<engine::CanvasGroup>();
        carousel = &layout.addComponent<swipe_menu>();
        GameObject& bar = GameObject::create("Scrollbar");
        bar.addComponent<engine::Scrollbar>();
        carousel->scrollbar = Ref<GameObject>(&bar);
        carousel->scrollRect =
            Ref<engine::ScrollRect>(&GameObject::create("Scroll").addComponent<engine::ScrollRect>());
        for (int i = 0; i < 2; ++i) {
            GameObject& item = GameObject::create("Item");
            item.addComponent<engine::Button>();
            GameObject& cover = GameObject::create("Cover");
            cover.addComponent<engine::Image>();
            cover.transform().setParent(&item.transform(), false);
            item.transform().setParent(&layout.transform(), false);
        }
        frames(2);  // the first item is centred
    }
    // Opens the lesson and makes it the active scene, with the overlay in it.
    AR_UI& openLesson() {
        scenes().loadSceneAsync("PageA", engine::LoadSceneMode::Additive);
        frame();
        scenes().setActiveScene(*scenes().getSceneByName("PageA"));
        GameObject& overlay = host.world().createObject("Overlay");
        auto& ui = overlay.addComponent<AR_UI>();
        GameObject& bar = host.world().createObject("ProgressBar");
        bar.addComponent<engine::Image>().setFillAmount(0.0f);
        ui.progressBar = Ref<engine::Image>(bar.getComponent<engine::Image>());
        return ui;
    }

    GameObject* canvas = nullptr;
    engine::CanvasGroup* group = nullptr;
    swipe_menu* carousel = nullptr;
};

TEST_F(ARUITest, HomeFillsTheBarWhileTheLessonUnloadsThenRestoresTheMenu) {
    AR_UI& ui = openLesson();
    engine::Image& bar = *ui.progressBar;
    group->setInteractable(false);
    canvas->setActive(false);

    // The routine reads the progress in its frame's routine step, before that
    // frame's async step advances the unload: 0, 0, 0.45, 0.9.
    ui.HomeBtn();
    std::vector<float> fills{bar.fillAmount()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(canvas->activeSelf());
        frame();
        if (scenes().getSceneByName("PageA")) fills.push_back(bar.fillAmount());
    }
    EXPECT_EQ(fills, (std::vector<float>{0.0f, 0.0f, 0.5f}));
    // The third frame read 0.9, filled the bar and the unload was carried
    // out at its async step; the overlay went with its scene.
    EXPECT_EQ(scenes().getSceneByName("PageA"), nullptr);
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_TRUE(group->interactable()) << "the carousel was reset";
    EXPECT_EQ(log.count("error:"), 0u);
}

TEST_F(ARUITest, TheMenuSceneIsNeverUnloadedButTheHandlerStillRegisters) {
    GameObject& overlay = host.world().createObject("Overlay");
    auto& ui = overlay.addComponent<AR_UI>();
    ui.HomeBtn();
    frames(3);
    EXPECT_NE(scenes().getSceneByName("Menu"), nullptr);
    // Any later unload now runs the handler.
    canvas->setActive(false);
    scenes().loadSceneAsync("PageB", engine::LoadSceneMode::Additive);
    frame();
    scenes().unloadSceneAsync("PageB");
    frames(3);
    EXPECT_TRUE(canvas->activeSelf());
}

TEST_F(ARUITest, ARefusedUnloadEndsTheRoutineAfterTheEngineLine) {
    scenes().loadSceneAsync("PageA");  // single: the only scene left
    frame();
    AR_UI& ui = host.world().createObject("Overlay").addComponent<AR_UI>();
    ui.HomeBtn();
    frames(2);
    EXPECT_EQ(log.count("Unloading the last loaded scene PageA"), 1u);
    EXPECT_EQ(log.count("error:"), 1u) << "the refusal is the only error";
}

TEST_F(ARUITest, AMissingCanvasOrCarouselIsOneErrorLineAndTheRestIsDone) {
    canvas->setName("Menu Canvas");
    engine::Scene& menu = *scenes().getSceneByName("Menu");
    // Called directly, outside the call boundary, a missing "Canvas" throws.
    EXPECT_THROW(AR_UI::HomeScene(menu), engine::MissingReferenceError);

    canvas->setName("Canvas");
    canvas->setActive(false);
    engine::Object::destroy(&carousel->gameObject());
    frame();
    AR_UI& ui = openLesson();
    ui.HomeBtn();
    frames(4);
    EXPECT_TRUE(canvas->activeSelf()) << "activated before the path failed";
    EXPECT_EQ(log.count("error: MissingReferenceError in AR_UI.HomeScene"), 1u);
}

}  // namespace
}  // namespace arbook
