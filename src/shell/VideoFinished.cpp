#include "shell/VideoFinished.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"

namespace arbook {

using namespace engine;

void VideoFinished::start() { VideoIntro->endReached().add(this, &VideoFinished::EndReached, "EndReached"); }

void VideoFinished::EndReached(VideoPlayer&) {
    Log::info("Finished playing");
    Object::destroy(RawImage.get());
    Object::destroy(&gameObject());
}

void VideoFinished::SkipIntro() {
    Object::destroy(RawImage.get());
    Object::destroy(&gameObject());
    // Destruction waits for the end of the frame, so the player is still
    // there even when it sits on one of those objects.
    VideoIntro->stop();
}

void VideoFinished::onDestroy() {
    // A player that lives on (and plays again) must not call back into a
    // component that is gone.
    if (VideoIntro) VideoIntro->endReached().remove(this, &VideoFinished::EndReached);
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::VideoFinished) {
    using arbook::VideoFinished;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("VideoIntro", &VideoFinished::VideoIntro)
        .field("RawImage", &VideoFinished::RawImage)
        .method("SkipIntro", &VideoFinished::SkipIntro);
}
