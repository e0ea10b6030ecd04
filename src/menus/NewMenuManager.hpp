#pragma once
// The topic menu of the menu scene. Given a book it fills the carousel with
// one tile per topic; the centred tile plays the book-opening animation, after
// which the topic's scene loads additively behind a progress bar and the menu
// hides. When that scene is unloaded the menu comes back and the carousel is
// reset. Scene-wired operations animate the tiles in and out.
//
// It starts routines, so it must not sit under TopicCanvas: hiding that
// object would end them.
#include <vector>

#include "menus/swipe_menu.hpp"
#include "menus/topic_catalogue.hpp"
#include "menus/topic_scene_return.hpp"
#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene.hpp"
#include "platform/media/fwd.hpp"
#include "platform/scene/fwd.hpp"
#include "platform/ui/fwd.hpp"
#include "platform/ui/scroll_rect.hpp"

namespace arbook {

class NewMenuManager : public engine::Behaviour {
public:
    engine::Ref<engine::Template> TopicItem;  // root: a button; first child: the picture
    engine::Ref<engine::Text> TopicTitle;
    engine::Ref<engine::GameObject> retourBtn;
    engine::Ref<engine::GameObject> LoadingText;  // child 1 carries the progress fill
    engine::Ref<engine::GameObject> VerticalLayout;
    engine::Ref<engine::ScrollRect> PagesScroll;
    // Stagger of the tile animations: 0.7 while none is under way.
    float delay = 0.7f;
    engine::Ref<engine::Canvas> Menu;
    engine::Ref<engine::GameObject> TopicCanvas;
    engine::Ref<swipe_menu> Swipe_Menu;
    engine::Ref<swipe_menu> Swipe_Menu_books;
    engine::Ref<engine::AudioSource> clicksound;
    engine::Ref<engine::AudioSource> backgroundMusic;

    void awake() override;
    void start() override;

    void ShowMyData(engine::Ref<TopicMenuData> topicMenuData);
    void ClickTopic(SceneField scenename);
    engine::Routine LoadScene(SceneField scene);
    void SceneHdri(engine::Scene& scene, engine::LoadSceneMode ldm);
    void OnSceneUnloaded(engine::Scene& current);
    engine::Routine ReturnToTopicMenu();
    void ReturnFromARScene();
    engine::Routine TransitionLean();
    void AdjustTopicToStartPoint();
    void ShowTopics();
    engine::Routine AllowClick();
    void ResetDelay();
    void UnitTest(std::vector<Topic> topics);
    void ExitApp();

    const std::vector<engine::Ref<engine::GameObject>>& tiles() const { return TopicList; }

private:
    ARBOOK_REFLECTION_ACCESS(NewMenuManager);

    void addTileAction(engine::GameObject& tile, const Topic& topic);
    // Everything the return routine shows again, without its waits.
    void restoreMenu();
    void setLayoutEnabled(bool enabled);

    engine::Ref<engine::Image> thumbnail;
    std::vector<engine::Ref<engine::GameObject>> TopicList;
    // The book shown last; `topics` reads its Topics in place, never copied.
    engine::Ref<TopicMenuData> book;
    std::vector<Topic> topics() const;
    // Armed by a click or by any scene that hid the menu: OnSceneUnloaded is
    // subscribed once.
    bool returnArmed = false;
    TopicSceneReturn topicScene;
    // Whether the topic menu was up when the topic's scene hid it.
    bool topicCanvasShown = true;
    // Set by LoadScene when the engine refused the topic's scene.
    bool loadRefused = false;
};

}  // namespace arbook
