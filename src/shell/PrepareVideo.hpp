#pragma once
// Keeps a play button disabled until its video is ready. Each completed
// preparation adds one more click action that starts the video.
#include "platform/core/component.hpp"
#include "platform/media/fwd.hpp"
#include "platform/ui/button.hpp"

namespace arbook {

class PrepareVideo : public engine::Behaviour {
public:
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::Button> btn;

    void awake() override;
    void onDestroy() override;

    void OnPrepareCompleted(engine::VideoPlayer& source);
};

}  // namespace arbook
