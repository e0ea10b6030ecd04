// Films as content: ".webm", ".ogv", ".mp4" and ".mkv" files become video
// clips that know their length, size and frame rate from the file, and
// video players decode them through this module.
#include <memory>
#include <string>

#include "platform/media/video_clip.hpp"
#include "platform/media/video_playback.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/video_ffmpeg/ffmpeg_input.hpp"
#include "platform/video_ffmpeg/film_playback.hpp"

namespace arbook::engine {

namespace {

std::shared_ptr<Asset> loadFilm(const AssetLoadContext&, std::string_view bytes, std::string& error) {
    auto file = std::make_shared<const std::string>(bytes);
    const std::optional<ffmpeg::FilmInfo> info = ffmpeg::probe(file, error);
    if (!info) return nullptr;
    auto clip = std::make_shared<VideoClip>(info->duration, info->width, info->height, info->frameRate);
    clip->setFile(std::move(file));
    return clip;
}

const bool registered = [] {
    av_log_set_level(AV_LOG_QUIET);
    for (const char* extension : {".webm", ".ogv", ".mp4", ".mkv"}) registerAssetLoader(extension, &loadFilm);
    setVideoPlaybackFactory(
        [](const VideoClip& clip, std::string& error) { return openFilmPlayback(clip.file(), error); });
    return true;
}();

}  // namespace

}  // namespace arbook::engine
