#pragma once
// Frames from a real camera (a V4L2 device such as /dev/video0), a video
// file or a folder of images (read in file-name order), through OpenCV, on
// a thread of its own.
//
// A live camera keeps only its newest frame: a reader that falls behind
// skips frames, as it should. A file or a folder is read in order, every
// frame, a few frames ahead of the reader; `latest()` then waits for the
// next frame, so a recorded sequence plays the same on every run.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/camera/frame_source.hpp"

namespace arbook::engine {

class CameraCapture final : public FrameSource {
public:
    // nullptr with `error` (a sentence for a person) when the source cannot
    // be opened or its first frame cannot be read.
    static std::unique_ptr<CameraCapture> open(const std::string& source, std::string& error);
    ~CameraCapture() override;

    std::optional<CameraFrame> latest() override;
    bool ended() const override;
    std::string name() const override { return name_; }
    std::string problem() const override;
    bool live() const { return live_; }

private:
    struct Reader;
    CameraCapture(std::unique_ptr<Reader> reader, std::string name, bool live, CameraFrame first);
    void run();

    std::unique_ptr<Reader> reader_;
    std::string name_;
    bool live_ = false;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<CameraFrame> frames_;
    std::int64_t next_ = 0;
    bool ended_ = false;
    bool stopping_ = false;
    std::string problem_;
    std::thread thread_;
};

}  // namespace arbook::engine
