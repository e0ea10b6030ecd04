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
// The player keeps the playback clock, which advances with scaled game time
// in its frame update, and the clip's duration (the decoded stream's, for a
// film) says when playback reaches its end. There endReached is raised with
// the player, in the frame that shows the last picture; a looping player
// wraps and goes on, any other one stops on its last frame.
//
// A clip with pictures is decoded by the backend (video_playback.hpp) from
// the moment it is prepared: preparation completes once the first picture is
// decoded, each frame update puts the picture of the clock's time on
// targetRawImage (a texture of the film's size, made for it), and the film's
// sound plays through the mixer in step with the clock. A film the backend
// cannot play writes one error line naming it, and the player goes on with
// its clock alone, so whatever waits for the end still gets it.
//
// stop() rewinds, ends playback and releases the preparation. A disabled
// player, or one on an inactive object, stops; a pending preparation is
// dropped with it.
#include <cstdint>
#include <memory>

#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/notification.hpp"
#include "platform/media/fwd.hpp"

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

    ~VideoPlayer() override;
    // The backend's playback while prepared; null for a clip without pictures.
    VideoPlayback* playback() const { return playback_.get(); }

private:
    // Opens the backend's playback for the current clip when it has none.
    void openPlayback();
    void show();

    std::unique_ptr<VideoPlayback> playback_;
    ObjectHandle playbackClip_;
    bool preparing_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    double time_ = 0.0;
    Notification<VideoPlayer&> prepareCompleted_;
    Notification<VideoPlayer&> endReached_;
};

}  // namespace arbook::engine
