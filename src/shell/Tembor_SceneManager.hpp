#pragma once
// The main menu panel of the menu scene: a discover button hides it, a
// return button shows it again, a toggle mutes the music and swaps its own
// look, and OpenScene loads a scene by build index beside the menu scene
// behind a progress bar.
//
// The music toggle's own image is the look for music on; its first child is
// the look for music off. The three flips are independent, so the scene must
// start them opposite.
#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/routine.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/scene/fwd.hpp"
#include "platform/ui/fwd.hpp"

namespace arbook {

class Tembor_SceneManager : public engine::Behaviour {
public:
    engine::Ref<engine::Button> discover;
    engine::Ref<engine::GameObject> mainMenu;
    engine::Ref<engine::GameObject> infoPanel;
    engine::Ref<engine::AudioSource> backgroundMusic;
    engine::Ref<engine::Button> toggleMusic;
    engine::Ref<engine::Button> returnButton;
    engine::Ref<engine::GameObject> progressBarHolder;
    engine::Ref<engine::Image> progressBar;

    void start() override;

    void OnClickReturn();
    void OnToggleMusic();
    void SetScene(int id);
    void OpenScene();
    engine::Routine LoadScene();
    void SetActiveScene(engine::Scene& scene, engine::LoadSceneMode mode);

private:
    ARBOOK_REFLECTION_ACCESS(Tembor_SceneManager);

    int _sceneid = 0;
    engine::Ref<engine::GameObject> toggleMusicChild;
};

}  // namespace arbook
