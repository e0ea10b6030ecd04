#pragma once
// A 16-bit PCM WAV file assembled by hand, so a test can say in its own bytes
// what a sound holds (and break its header where no well-behaved writer would).
#include <cstdint>
#include <string>
#include <vector>

namespace arbook::media_test {

// In a std::string for content folders, or in the bytes the decoders read.
template <class Bytes = std::vector<std::uint8_t>>
Bytes makeWav(std::uint16_t channels, std::uint32_t sampleRate,
              const std::vector<std::int16_t>& interleaved) {
    using Byte = typename Bytes::value_type;
    Bytes out;
    auto put16 = [&](std::uint32_t value) {
        out.push_back(static_cast<Byte>(value & 0xFF));
        out.push_back(static_cast<Byte>((value >> 8) & 0xFF));
    };
    auto put32 = [&](std::uint32_t value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    auto putTag = [&](const char* tag) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<Byte>(tag[i]));
    };
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    putTag("RIFF");
    put32(36 + dataBytes);
    putTag("WAVE");
    putTag("fmt ");
    put32(16);
    put16(1);
    put16(channels);
    put32(sampleRate);
    put32(sampleRate * channels * 2);
    put16(channels * 2);
    put16(16);
    putTag("data");
    put32(dataBytes);
    for (const std::int16_t sample : interleaved) put16(static_cast<std::uint16_t>(sample));
    return out;
}

}  // namespace arbook::media_test
