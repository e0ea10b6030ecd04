#pragma once
// The frame clock, read by behaviours through static accessors.
//
//  reading            in a frame update            inside a fixed step (and a trigger report)
//  time()             scaled time at frame end     fixedTime(): the step's own time
//  deltaTime()        scaled frame delta           fixedDeltaTime()
//  unscaledDeltaTime  real frame delta             real frame delta
//  frameCount()       0 in the first frame         the frame the step belongs to
//
// Frames are numbered from 0. Time accumulates in double and already includes
// the current frame's delta: in frame 0 stepped with dt, time() == dt. Fixed
// steps run while fixedTime + fixedDelta <= time, so they catch up with the
// frame's end. A frame delta longer than maximumDeltaTime is cut to it, which
// bounds the fixed steps of one slow frame.
#include <cstdint>

namespace arbook::engine {

class Clock {
public:
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::int64_t frameCount = -1;
    bool inFixedStep = false;
};

class Time {
public:
    static float time();
    static double timeAsDouble();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    static float fixedTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static std::int64_t frameCount();
    static bool inFixedTimeStep();
};

}  // namespace arbook::engine
