#pragma once
// A plain window that shows pictures as they come (camera frames with what
// the tracker found drawn over them), scaled to fit and kept in proportion.
// It draws with SDL's own renderer, so it needs no GL context.
#include <memory>
#include <string>

#include "platform/camera/fwd.hpp"

namespace arbook::engine {

class FrameWindow {
public:
    // nullptr with `why` set when there is no display or no window can be
    // opened; `why` ends with `instead`, what to use without one.
    static std::unique_ptr<FrameWindow> open(const std::string& title, int width, int height,
                                             const std::string& instead, std::string& why);
    ~FrameWindow();
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;

    // Shows the frame (grey or RGB) and handles the window's events; false
    // once the person has closed the window or pressed Escape.
    bool show(const CameraFrame& frame);

private:
    FrameWindow() = default;
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

// Whether a window could be opened here at all (a display is named); when
// not, `why` says so, naming `instead`.
bool displayAvailable(const std::string& instead, std::string& why);

}  // namespace arbook::engine
