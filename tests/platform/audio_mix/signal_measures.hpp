/*
 * Reduces recorded sound to single numbers a test can compare within a tolerance, and makes the
 * tones that go in. A WAV file is read into interleaved samples, one channel is cut out by frame
 * range, and level, pitch, strength of one frequency or largest jump is worked out from that plain
 * vector. The functions share no state; each works from its arguments alone.
 */
#pragma once
// Measures of a mixed stereo stream, as a person with sox would take them.
#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace arbook::engine::testing {

// One channel of interleaved stereo frames [from, to).
inline std::vector<float> channel(const std::vector<float>& stereo, int which, std::size_t from = 0,
                                  std::size_t to = SIZE_MAX) {
    std::vector<float> out;
    // The end is clamped to the whole frames present, so the SIZE_MAX default means "to the end"
    // and a start beyond it gives an empty vector.
    for (std::size_t i = from; i < std::min(to, stereo.size() / 2); ++i) out.push_back(stereo[2 * i + which]);
    return out;
}

inline double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / s.size());
}

inline double peak(const std::vector<float>& s) {
    double p = 0;
    for (float v : s) p = std::max(p, double(std::fabs(v)));
    return p;
}

// Frequency from the rising zero crossings, interpolated between samples.
inline double frequency(const std::vector<float>& s, int rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            // A straight line between the two samples finds the zero: with -0.25 at index 4 and
            // 0.75 at index 5, it adds -0.25 / -1.0 = 0.25 and gives 4.25.
            const double at = double(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    // N crossings span N - 1 periods: 11 crossings over 1000 samples at 48000 Hz give 10 * 48000 /
    // 1000 = 480 Hz. A single crossing spans none, hence 0.
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

// The amplitude of one frequency in the signal (Goertzel).
inline double amplitudeAt(const std::vector<float>& s, double hz, int rate) {
    const double w = 2 * std::numbers::pi * hz / rate;
    double re = 0, im = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        re += s[i] * std::cos(w * i);
        im -= s[i] * std::sin(w * i);
    }
    // A sine of amplitude A correlates to A * N / 2 over whole periods, so 2 / N brings back A.
    return 2 * std::hypot(re, im) / s.size();
}

// The largest jump between neighbouring samples: a click stands out.
inline double largestStep(const std::vector<float>& s) {
    double d = 0;
    for (std::size_t i = 1; i < s.size(); ++i) d = std::max(d, double(std::fabs(s[i] - s[i - 1])));
    return d;
}

inline std::vector<float> sine(double hz, double amplitude, int rate, double seconds, int channels = 1) {
    const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    std::vector<float> out;
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate)));
    return out;
}

struct WavRead {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
};

inline WavRead readWav(const std::string& path) {
    SF_INFO info{};
    WavRead out;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // The result keeps rate 0 and no samples, which a caller can tell from a file that was read.
    if (!file) return out;
    out.rate = info.samplerate;
    out.channels = info.channels;
    out.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, out.samples.data(), info.frames);
    sf_close(file);
    return out;
}

}  // namespace arbook::engine::testing
