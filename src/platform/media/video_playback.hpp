#pragma once
// The seam between the video player and a decoding backend. A backend that
// can decode a clip's file registers a factory; the player asks it for a
// playback when it is prepared and drives it with its own clock. Clips
// described by a ".video" file have no pictures and get no playback: the
// player then keeps only its clock.
#include <functional>
#include <memory>
#include <string>

namespace arbook::engine {

class VideoClip;
class VideoPlayer;

class VideoPlayback {
public:
    virtual ~VideoPlayback() = default;
    // True once the first picture is decoded: preparation is complete.
    virtual bool ready() = 0;
    // The sound track starts (or goes on) from `seconds`.
    virtual void play(double seconds) = 0;
    // The sound track stops; the picture stays.
    virtual void pause() = 0;
    // Pictures and sound go on from `seconds`.
    virtual void seek(double seconds) = 0;
    // Puts the picture for `seconds` on the player's target.
    virtual void show(VideoPlayer& player, double seconds) = 0;
};

using VideoPlaybackFactory =
    std::function<std::unique_ptr<VideoPlayback>(const VideoClip& clip, std::string& error)>;
void setVideoPlaybackFactory(VideoPlaybackFactory factory);
// Null and no error for a clip without pictures or without a backend; null
// with `error` set when the backend cannot play the clip.
std::unique_ptr<VideoPlayback> openVideoPlayback(const VideoClip& clip, std::string& error);

// Whether show() waits for the picture of its time to be decoded. Off, a
// late picture leaves the previous one on screen, so a frame never waits on
// the decoder; on, every run shows the same pictures at the same times
// (tests, and runs that record what they play).
void setVideoPicturesWait(bool wait);
bool videoPicturesWait();

}  // namespace arbook::engine
