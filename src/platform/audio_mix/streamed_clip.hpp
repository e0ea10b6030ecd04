#pragma once
// A long sound decoded a little ahead of where it plays instead of whole.
//
// The sound is cut into blocks of kBlockFrames stereo frames along the time
// it plays: a looping sound's timeline goes on past its end, and the block
// that spans the loop's seam holds the end and the start of the clip, so the
// seam is as seamless as a clip held whole. fill() (a worker thread, or the
// thread that renders when the mix is made offline) decodes the blocks from
// the player's position onwards into a small ring; read() (the audio thread)
// takes what is ready and hears silence for a block that is not, so the
// audio thread never waits on the decoder. One block behind the position is
// never overwritten: the interpolation still reads it.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/fwd.hpp"

namespace arbook::engine {

class StreamedClip {
public:
    static constexpr int kBlockFrames = 8192;
    static constexpr int kBlocks = 8;

    // Null with `error` set when the file cannot be read.
    static std::unique_ptr<StreamedClip> open(std::shared_ptr<const std::string> file, bool loop,
                                              std::string& error);

    int rate() const { return rate_; }
    std::int64_t frames() const { return frames_; }
    bool loops() const { return loop_; }

    // Where the player is, in frames of the timeline; set by the audio
    // thread as it plays and by the owner when it seeks.
    void setPosition(std::int64_t frame) { position_.store(frame, std::memory_order_relaxed); }

    // Decodes the blocks the player reaches next. Not on the audio thread.
    void fill();
    // `count` stereo frames from `first` on into `out`; silence where a
    // block is not ready or the sound has ended.
    void read(std::int64_t first, int count, float* out) const;

private:
    struct Block {
        std::atomic<std::int64_t> index{-1};
        std::array<float, static_cast<std::size_t>(kBlockFrames) * 2> samples{};
    };

    StreamedClip() = default;
    void decode(std::int64_t block, float* out);

    std::unique_ptr<AudioFileReader> reader_;
    std::unique_ptr<Block[]> blocks_;
    std::vector<float> scratch_;
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t readerAt_ = 0;
    bool loop_ = false;
    bool damaged_ = false;
    std::atomic<std::int64_t> position_{0};
};

}  // namespace arbook::engine
