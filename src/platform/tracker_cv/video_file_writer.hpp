#pragma once
// Writes camera frames as a video file (Motion-JPEG in an .avi, which every
// FFmpeg reads back), for synthetic takes that `--camera FILE` plays.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/camera/camera_frame.hpp"

namespace arbook::engine {

class VideoFileWriter {
public:
    // nullptr with `error` for another extension than .avi or a file that
    // cannot be written.
    static std::unique_ptr<VideoFileWriter> open(const std::filesystem::path& path, int width, int height,
                                                 double framesPerSecond, std::string& error);
    ~VideoFileWriter();
    // Whether a video of this name can be written (its extension); `error` says why not.
    static bool writesTo(const std::filesystem::path& path, std::string& error);

    // False with `error` for a frame of another size or a failed write.
    bool write(const CameraFrame& frame, std::string& error);

private:
    struct State;
    explicit VideoFileWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace arbook::engine
