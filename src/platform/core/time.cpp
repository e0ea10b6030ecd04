/*
 * Answers static time queries from the current world's clock, looked up afresh on each call.
 * Inside a fixed step the general readings switch to the fixed ones, so shared code needs no test
 * of its own.
 */
#include "platform/core/time.hpp"

#include "platform/core/world.hpp"

namespace arbook::engine {

namespace {
Clock& clock() { return World::current().clock(); }
}  // namespace

float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
    const Clock& c = clock();
    return c.inFixedStep ? c.fixedTime : c.time;
}
float Time::deltaTime() {
    const Clock& c = clock();
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return clock().unscaledDeltaTime; }
float Time::unscaledTime() { return static_cast<float>(clock().unscaledTime); }
float Time::fixedDeltaTime() { return clock().fixedDeltaTime; }
// Zero, negative and NaN steps leave the old one in place; with a zero step fixedTime could never
// catch up with time.
void Time::setFixedDeltaTime(float seconds) {
    if (seconds > 0.0f) clock().fixedDeltaTime = seconds;
}
float Time::fixedTime() { return static_cast<float>(clock().fixedTime); }
float Time::timeScale() { return clock().timeScale; }
void Time::setTimeScale(float scale) { clock().timeScale = scale < 0.0f ? 0.0f : scale; }
std::int64_t Time::frameCount() { return clock().frameCount; }
bool Time::inFixedTimeStep() { return clock().inFixedStep; }

}  // namespace arbook::engine
