#pragma once
// The One-Euro filter: a low-pass filter whose cut-off rises with speed, so
// a page at rest holds still and a moving page is followed without lag.
#include <cmath>

namespace arbook::engine {

class OneEuroFilter {
public:
    OneEuroFilter(double minCutoff = 1.0, double beta = 0.5, double derivativeCutoff = 8.0)
        : minCutoff_(minCutoff), beta_(beta), derivativeCutoff_(derivativeCutoff) {}

    double filter(double value, double dt) {
        if (!started_ || dt <= 0) {
            started_ = true;
            value_ = value;
            speed_ = 0;
            return value;
        }
        const double speed = (value - value_) / dt;
        speed_ += alpha(derivativeCutoff_, dt) * (speed - speed_);
        const double cutoff = minCutoff_ + beta_ * std::abs(speed_);
        value_ += alpha(cutoff, dt) * (value - value_);
        return value_;
    }
    void reset() { started_ = false; }

private:
    static double alpha(double cutoff, double dt) {
        const double tau = 1.0 / (2.0 * 3.14159265358979323846 * cutoff);
        return 1.0 / (1.0 + tau / dt);
    }
    double minCutoff_, beta_, derivativeCutoff_;
    bool started_ = false;
    double value_ = 0, speed_ = 0;
};

}  // namespace arbook::engine
