#pragma once
// Frames for a test to run: `Headless<engine::World>` steps a bare world,
// `Headless<engine::HeadlessHost>` the engine's host with its device
// services, and the app's tests use it with the runner's host.
//
//   class LampTest : public ::testing::Test, public test::Headless<runner::EngineHost> { ... };
//
// A fixture that reads the log lists `CapturedLog` first among its bases, so
// the capture is there before the host starts and stays until it is gone.
#include <cmath>

#include "platform/core/log.hpp"

namespace arbook::test {

template <class Host>
struct Headless {
    Host host;
    // Seconds per frame().
    double frameTime = 1.0 / 60;

    void frame() { host.step(frameTime); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Whole frames of frameTime covering `s` seconds, rounded to the nearest.
    void seconds(double s) { frames(static_cast<int>(std::lround(s / frameTime))); }
};

struct CapturedLog {
    engine::LogCapture log;
};

}  // namespace arbook::test
