#pragma once
// The single-list topic menu: a vertical scrolling list of topic tiles. A
// click slides the tiles out to the right and then loads the topic's scene
// beside the menu scene; while it is open the menu is hidden. When it is
// unloaded the menu comes back in portrait and scales back in.
//
// `delay` is both the stagger of the tile animations and the idle marker: a
// click or the back action is carried out only while it holds exactly 0.7f.
//
// It starts routines, so it must not sit under TopicCanvas: hiding that
// object would end them.
#include <vector>

#include "menus/topic_catalogue.hpp"
#include "menus/topic_scene_return.hpp"
#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene.hpp"
#include "platform/scene/fwd.hpp"
#include "platform/ui/fwd.hpp"
#include "platform/ui/scroll_rect.hpp"

namespace arbook {

class MenuManager : public engine::Behaviour {
public:
    int Position = 519;                       // tiles leave to local x = 2 × Position
    engine::Ref<engine::Template> TopicItem;  // root: a button and the picture
    engine::Ref<engine::Image> TopicTitle;    // the heading, a picture
    engine::Ref<engine::GameObject> retourBtn;
    engine::Ref<engine::Image> glassPanel;
    engine::Ref<engine::GameObject> LoadingText;
    engine::Ref<engine::GameObject> VerticalLayout;
    engine::Ref<engine::ScrollRect> scroll;
    float delay = 0.7f;
    engine::Ref<engine::Canvas> Menu;
    engine::Ref<engine::GameObject> TopicCanvas;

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
    void retour();
    void AdjustTopicToStartPoint();
    void ShowTopics();
    engine::Routine AllowClick();
    void ResetDelay();
    void UnitTest(std::vector<Topic> topics);
    void ExitApplication();

    const std::vector<engine::Ref<engine::GameObject>>& tiles() const { return TopicList; }

private:
    ARBOOK_REFLECTION_ACCESS(MenuManager);

    bool idle() const { return delay == 0.7f; }
    // The heading, the back button and the backdrop shrink away.
    void shrinkFrame(float backdropTime);
    void setLayoutEnabled(bool enabled);
    void centreListVertically();

    engine::Ref<engine::Image> thumbnail;
    std::vector<engine::Ref<engine::GameObject>> TopicList;
    TopicSceneReturn topicScene;
};

}  // namespace arbook
