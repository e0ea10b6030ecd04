#pragma once
// Where camera frames come from: a device, a video file, a folder of images
// (platform/tracker_cv) or a test's own frames (ScriptedFrameSource). The
// reader always gets the newest frame: a source that makes frames faster than
// they are read drops the older ones, as a live camera does.
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/camera/camera_frame.hpp"

namespace arbook::engine {

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // The newest frame not handed out before; nullopt while none is new.
    virtual std::optional<CameraFrame> latest() = 0;
    // True once no frame will come any more (the end of a file, a device gone).
    virtual bool ended() const = 0;
    // The sequence's name: the base name of the file or folder.
    virtual std::string name() const = 0;
    // Why the source stopped early (unreadable file, device lost); empty otherwise.
    virtual std::string problem() const { return {}; }
};

// Frames a test or a simulation hands over. `paced` sources give every frame
// in order (a recorded sequence read frame by frame); live ones keep the
// newest only.
class ScriptedFrameSource final : public FrameSource {
public:
    explicit ScriptedFrameSource(std::string name, bool paced = false)
        : name_(std::move(name)), paced_(paced) {}

    void push(CameraFrame frame);
    void finish();

    std::optional<CameraFrame> latest() override;
    bool ended() const override;
    std::string name() const override { return name_; }

private:
    mutable std::mutex mutex_;
    std::string name_;
    bool paced_ = false;
    bool finished_ = false;
    std::int64_t next_ = 0;
    std::deque<CameraFrame> frames_;
};

}  // namespace arbook::engine
