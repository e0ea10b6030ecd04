#pragma once
// Writes a 16-bit PCM stereo WAV file as the mix is made; the header's sizes
// are filled in when the file is closed.
#include <cstdint>
#include <fstream>
#include <string>

namespace arbook::engine {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False with `error` set when the file cannot be made.
    bool open(const std::string& path, int rate, std::string& error);
    // Interleaved stereo floats in [-1, 1].
    void write(const float* samples, int frames);
    // False when a write failed along the way (a full disk).
    bool close();
    std::int64_t framesWritten() const { return frames_; }

private:
    std::ofstream file_;
    std::int64_t frames_ = 0;
    int rate_ = 0;
    bool open_ = false;
};

}  // namespace arbook::engine
