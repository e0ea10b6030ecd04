#pragma once
// The device camera the tracker looks through. The headless camera supports
// every focus mode, but like a real one it takes settings only once the AR
// session has started (ar_controller.hpp): before that setFocusMode refuses
// and the mode stays as it was. The mode is Normal until set.
#include "platform/core/world.hpp"

namespace arbook::engine {

class CameraDevice final : public WorldService {
public:
    enum class FocusMode { Normal, TriggerAuto, ContinuousAuto, Infinity, Macro };

    explicit CameraDevice(World& world) : world_(world) {}

    // The current world's camera device, made on first use.
    static CameraDevice& current();

    // False (mode unchanged) while the AR session has not started.
    bool setFocusMode(FocusMode mode);
    FocusMode focusMode() const { return focusMode_; }

private:
    World& world_;
    FocusMode focusMode_ = FocusMode::Normal;
};

}  // namespace arbook::engine
