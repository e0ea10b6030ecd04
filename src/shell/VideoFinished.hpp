#pragma once
// Takes the intro's picture surface away when the clip ends or when the skip
// button asks; either way this component's own object goes too.
#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/media/video_player.hpp"

namespace arbook {

class VideoFinished : public engine::Behaviour {
public:
    engine::Ref<engine::VideoPlayer> VideoIntro;
    engine::Ref<engine::GameObject> RawImage;  // the object showing the video

    void start() override;
    void onDestroy() override;

    void EndReached(engine::VideoPlayer& vp);
    void SkipIntro();
};

}  // namespace arbook
