/*
 * Encodes camera frames into a Motion-JPEG file through OpenCV's FFmpeg backend. `open` checks the
 * extension, opens the encoder and hands out a writer only when that worked, so `write` can count
 * on an open stream. The size given to `open` holds for the whole video, and failures come back as
 * text in `error`, with OpenCV's exceptions caught here.
 */
#include "platform/tracker_cv/video_file_writer.hpp"

#include <algorithm>
#include <cctype>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

namespace arbook::engine {

// Keeps OpenCV types out of the header. The size is remembered so that `write` can compare each
// frame with it.
struct VideoFileWriter::State {
    cv::VideoWriter writer;
    int width = 0, height = 0;
};

VideoFileWriter::VideoFileWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because destroying the `unique_ptr` needs the complete `State`, which the header
// only declares.
VideoFileWriter::~VideoFileWriter() = default;

bool VideoFileWriter::writesTo(const std::filesystem::path& path, std::string& error) {
    std::string ext = path.extension().string();
    // Lower-casing lets "take.AVI" pass. The lambda takes `unsigned char` because `std::tolower`
    // is undefined for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".avi") return true;
    error = path.string() + ": videos are written as .avi (Motion-JPEG); give a folder for pictures";
    return false;
}

std::unique_ptr<VideoFileWriter> VideoFileWriter::open(const std::filesystem::path& path, int width,
                                                       int height, double framesPerSecond,
                                                       std::string& error) {
    if (!writesTo(path, error)) return nullptr;
    auto state = std::make_unique<State>();
    state->width = width;
    state->height = height;
    try {
        state->writer.open(path.string(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'),
                           framesPerSecond, cv::Size(width, height), true);
    } catch (const cv::Exception& e) {
        error = path.string() + " cannot be written as a video: " + e.what();
        return nullptr;
    }
    // OpenCV can fail to open a file without throwing, so both ways of failing are checked.
    if (!state->writer.isOpened()) {
        error = path.string() + " cannot be written as a video";
        return nullptr;
    }
    // The constructor is private, which `std::make_unique` cannot reach, hence the plain `new`.
    return std::unique_ptr<VideoFileWriter>(new VideoFileWriter(std::move(state)));
}

bool VideoFileWriter::write(const CameraFrame& frame, std::string& error) {
    // A frame of another size is refused before it reaches the encoder, whose `write` returns
    // nothing that would report the mismatch.
    if (!frame.wellFormed() || frame.width != state_->width || frame.height != state_->height) {
        error = "a frame of " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                " in a video of " + std::to_string(state_->width) + " x " + std::to_string(state_->height);
        return false;
    }
    const cv::Mat pixels(frame.height, frame.width, frame.channels == 1 ? CV_8UC1 : CV_8UC3,
                         const_cast<std::uint8_t*>(frame.pixels.data()));
    cv::Mat bgr;
    // OpenCV's writer expects BGR, and it was opened for colour, so grey frames are widened to
    // three channels too.
    cv::cvtColor(pixels, bgr, frame.channels == 1 ? cv::COLOR_GRAY2BGR : cv::COLOR_RGB2BGR);
    try {
        state_->writer.write(bgr);
    } catch (const cv::Exception& e) {
        error = std::string("the video cannot be written: ") + e.what();
        return false;
    }
    return true;
}

}  // namespace arbook::engine
