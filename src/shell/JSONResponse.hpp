#pragma once
// Holds an interface back behind the intro video. The interface is shown when
// the clip ends, at once when the stored setting "DONT_PLAY_INTRO" is 1, or
// whenever the primary pointer is held: every press, for the component's
// whole life, stops the player and shows the interface again. The setting is
// deleted when the app quits, so the next run plays the intro.
#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/media/video_player.hpp"

namespace arbook {

class JSONResponse : public engine::Behaviour {
public:
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::GameObject> UI;  // only ever shown

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void EndReached(engine::VideoPlayer& source);
    void OnClickExitApp();

private:
    void OnQuitting();
};

}  // namespace arbook
