#pragma once
// A film's sound track decoded whole, as mono or stereo floats at kFilmSoundRate, for
// the mixer. Films are short; one longer than the audio clip limit has its
// sound refused rather than held in memory.
#include <memory>
#include <string>
#include <vector>

namespace arbook::engine {

inline constexpr int kFilmSoundRate = 48000;

struct FilmSound {
    std::shared_ptr<std::vector<float>> samples;  // interleaved
    int channels = 0;                             // 1 or 2
    double startTime = 0.0;  // seconds on the film's clock at which the first sample is due
};

// No samples and no error for a film without sound; `error` set when the
// sound cannot be decoded.
FilmSound decodeFilmSound(std::shared_ptr<const std::string> file, std::string& error);

}  // namespace arbook::engine
