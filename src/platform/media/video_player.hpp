#pragma once
// Plays a video clip onto a picture surface (a raw image of the UI).
//
// Preparing loads and buffers the clip so that playback can begin without a
// pause. It is asynchronous: prepare() returns at once and the player raises
// prepareCompleted in its next frame update. A player may be prepared again
// (after stop(), or while prepared); each preparation that completes raises
// the notification once more. play() on a player that is not prepared
// prepares it on the spot, without the notification.
//
// The headless backend decodes no pictures: it keeps the playback clock,
// which advances with scaled game time in the player's frame update, and the
// clip's duration says when playback reaches its end. There endReached is
// raised with the player; a looping player wraps and goes on, any other one
// stops on its last frame. A decoding backend drives the same interface and
// writes its pictures into targetRawImage.
//
// stop() rewinds, ends playback and releases the preparation. A disabled
// player, or one on an inactive object, stops; a pending preparation is
// dropped with it.
#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/notification.hpp"
#include "platform/core/reflection.hpp"
#include "platform/media/video_clip.hpp"

namespace arbook::engine {

class VideoPlayer final : public Behaviour {
public:
    Ref<VideoClip> clip;
    bool playOnAwake = true;
    bool isLooping = false;
    // The raw image that shows the picture. Held as a component because the
    // media layer sits below the UI; a decoding backend casts it.
    Ref<Component> targetRawImage;

    // Asks for preparation; without a clip nothing happens.
    void prepare();
    // From where the clock stands (the start after stop(); a clip that ran
    // to its end starts over). Already playing: goes on.
    void play();
    void stop();

    bool isPlaying() const { return playing_; }
    bool isPrepared() const { return prepared_; }
    // Seconds into the clip.
    double time() const { return time_; }
    // The picture shown now: time × frame rate, within the clip's frames.
    std::int64_t frame() const;

    Notification<VideoPlayer&>& prepareCompleted() { return prepareCompleted_; }
    Notification<VideoPlayer&>& endReached() { return endReached_; }

    void awake() override;
    void update() override;
    void onDisable() override;

private:
    bool preparing_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    double time_ = 0.0;
    Notification<VideoPlayer&> prepareCompleted_;
    Notification<VideoPlayer&> endReached_;
};

}  // namespace arbook::engine
