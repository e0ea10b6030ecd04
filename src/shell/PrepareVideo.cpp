/*
 * Keeps a button disabled until its video is prepared, then gives it a click handler that plays
 * the video. The completion callback does both steps, and onDestroy withdraws that callback if the
 * player still exists.
 */
#include "shell/PrepareVideo.hpp"

#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/media/video_player.hpp"

namespace arbook {

using namespace engine;

void PrepareVideo::awake() {
    btn->setInteractable(false);
    // Preparation completes in a later frame, so subscribing after asking
    // misses nothing.
    videoPlayer->prepare();
    videoPlayer->prepareCompleted().add(this, &PrepareVideo::OnPrepareCompleted, "OnPrepareCompleted");
}

void PrepareVideo::OnPrepareCompleted(VideoPlayer& source) {
    Log::info("Loaded ...");
    // The click handler captures this reference by value, so it uses neither the component nor the
    // callback's parameter later.
    Ref<VideoPlayer> player(&source);
    btn->onClick.addListener([player] { player.checked().play(); });
    // Enabled after the listener is added, so the first possible click already has its action.
    btn->setInteractable(true);
}

void PrepareVideo::onDestroy() {
    if (videoPlayer) videoPlayer->prepareCompleted().remove(this, &PrepareVideo::OnPrepareCompleted);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::PrepareVideo) {
    using arbook::PrepareVideo;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("videoPlayer", &PrepareVideo::videoPlayer)
        .field("btn", &PrepareVideo::btn);
}
