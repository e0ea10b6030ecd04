/*
 * Stores float samples as a 16-bit stereo WAV file. open() writes a header with a data size of
 * zero to hold the place, write() appends samples and counts frames, and close() goes back to
 * write the header again with the final size. Outside the span from open() to close(), write()
 * does nothing.
 */
#include "platform/audio_mix/wav_writer.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace arbook::engine {

namespace {

// Lowest byte first whatever the machine's own order: 48000 (0xBB80) becomes 80 BB 00 00.
void put32(char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
void put16(char* at, std::uint16_t value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
}

void header(char* h, int rate, std::uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the 44-byte header, hence 36.
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, 2);
    put32(h + 24, static_cast<std::uint32_t>(rate));
    put32(h + 28, static_cast<std::uint32_t>(rate) * 4);
    put16(h + 32, 4);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

}  // namespace

bool WavWriter::open(const std::string& path, int rate, std::string& error) {
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    char h[44];
    header(h, rate, 0);
    file_.write(h, sizeof h);
    rate_ = rate;
    open_ = true;
    return true;
}

void WavWriter::write(const float* samples, int frames) {
    if (!open_ || frames <= 0) return;
    std::vector<char> bytes(static_cast<std::size_t>(frames) * 4);
    for (int i = 0; i < frames * 2; ++i) {
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        // Clamping comes first because 1.5 would give about 49150, beyond 16 bits. Full scale maps
        // to 32767 and -32767.
        const auto v = static_cast<std::int16_t>(std::lrint(s * 32767.0f));
        put16(bytes.data() + 2 * i, static_cast<std::uint16_t>(v));
    }
    file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    frames_ += frames;
}

bool WavWriter::close() {
    if (!open_) return true;
    open_ = false;
    const std::uint64_t bytes = static_cast<std::uint64_t>(frames_) * 4;
    char h[44];
    // Capped so that adding 36 in header() cannot wrap around 32 bits.
    header(h, rate_, static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu - 36)));
    file_.seekp(0);
    file_.write(h, sizeof h);
    const bool ok = static_cast<bool>(file_);
    file_.close();
    return ok;
}

}  // namespace arbook::engine
