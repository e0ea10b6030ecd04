/*
 * Decodes a clip block by block into a ring that one thread fills while another reads it without a
 * lock. fill() takes the player's position and decodes the missing blocks from there on; read()
 * copies out what is ready. Block n lives in slot n % kBlocks, and the slot's index tells which
 * block its samples belong to, or -1 when there is none to read.
 */
#include "platform/audio_mix/streamed_clip.hpp"
#include "platform/media/audio_file.hpp"

#include <algorithm>
#include <cstring>

namespace arbook::engine {

std::unique_ptr<StreamedClip> StreamedClip::open(std::shared_ptr<const std::string> file, bool loop,
                                                 std::string& error) {
    std::unique_ptr<AudioFileReader> reader = AudioFileReader::open(std::move(file), error);
    if (!reader) return nullptr;
    std::unique_ptr<StreamedClip> clip(new StreamedClip());
    clip->rate_ = reader->info().sampleRate;
    clip->channels_ = reader->info().channels;
    clip->frames_ = reader->info().frames;
    // A clip without frames must not loop: decode() would take a remainder by zero.
    clip->loop_ = loop && clip->frames_ > 0;
    clip->reader_ = std::move(reader);
    clip->blocks_ = std::make_unique<Block[]>(kBlocks);
    clip->scratch_.resize(static_cast<std::size_t>(kBlockFrames) * static_cast<std::size_t>(clip->channels_));
    return clip;
}

// Frames of the timeline from block * kBlockFrames on, as stereo.
void StreamedClip::decode(std::int64_t block, float* out) {
    std::int64_t at = block * kBlockFrames;
    int done = 0;
    while (done < kBlockFrames) {
        // For a looping clip of 10000 frames, block 1 starts at 8192: the first pass reads the
        // last 1808 frames, the second wraps to clip frame 0 for the other 6384.
        std::int64_t clipFrame = loop_ ? at % frames_ : at;
        if (clipFrame >= frames_ || damaged_) break;
        const int want = static_cast<int>(std::min<std::int64_t>(kBlockFrames - done, frames_ - clipFrame));
        // Playing straight on needs no seek; a wrap or a jump does. damaged_ is never cleared, so
        // after a failure each newly decoded block is silent from that point.
        if (clipFrame != readerAt_ && !reader_->seek(clipFrame)) {
            damaged_ = true;
            break;
        }
        const std::int64_t got = reader_->read(scratch_.data(), want);
        readerAt_ = clipFrame + got;
        if (got <= 0) {
            // A file shorter than its header says: the rest is silence.
            damaged_ = true;
            break;
        }
        for (std::int64_t f = 0; f < got; ++f) {
            const float* in = scratch_.data() + f * channels_;
            out[2 * (done + f)] = in[0];
            out[2 * (done + f) + 1] = channels_ > 1 ? in[1] : in[0];
        }
        done += static_cast<int>(got);
        at += got;
    }
    std::fill(out + 2 * done, out + 2 * kBlockFrames, 0.0f);
}

void StreamedClip::fill() {
    const std::int64_t first =
        std::max<std::int64_t>(0, position_.load(std::memory_order_relaxed)) / kBlockFrames;
    // Rounded up so that a partly filled last block counts: 20000 frames make 3 blocks.
    const std::int64_t endBlock = loop_ ? INT64_MAX : (frames_ + kBlockFrames - 1) / kBlockFrames;
    // Fills kBlocks - 1 blocks and so spares the slot of the block before first. With first = 10,
    // blocks 10 to 16 take slots 2 to 7 and 0, while block 9 keeps slot 1.
    for (std::int64_t block = first; block < first + kBlocks - 1 && block < endBlock; ++block) {
        Block& slot = blocks_[static_cast<std::size_t>(block % kBlocks)];
        if (slot.index.load(std::memory_order_acquire) == block) continue;
        slot.index.store(-1, std::memory_order_release);
        decode(block, slot.samples.data());
        // Published only after decode(), with release order, so a reader that sees the number also
        // sees the samples.
        slot.index.store(block, std::memory_order_release);
    }
}

void StreamedClip::read(std::int64_t first, int count, float* out) const {
    while (count > 0) {
        // Division rounds towards zero, so negative frames are handled apart: 5 frames from -2
        // give two of silence, then frames 0 to 2.
        if (first < 0) {
            const int run = static_cast<int>(std::min<std::int64_t>(count, -first));
            std::fill(out, out + 2 * run, 0.0f);
            out += 2 * run;
            first += run;
            count -= run;
            continue;
        }
        const std::int64_t block = first / kBlockFrames;
        const int offset = static_cast<int>(first % kBlockFrames);
        // Cut at the block's edge: 100 frames from 8150 on take 42 from block 0 and 58 from block
        // 1.
        const int run = std::min(count, kBlockFrames - offset);
        const Block& slot = blocks_[static_cast<std::size_t>(block % kBlocks)];
        if (slot.index.load(std::memory_order_acquire) == block) {
            std::memcpy(out, slot.samples.data() + 2 * offset,
                        sizeof(float) * 2 * static_cast<std::size_t>(run));
            // Written over while it was copied: the block is gone, so silence.
            if (slot.index.load(std::memory_order_acquire) != block) std::fill(out, out + 2 * run, 0.0f);
        } else {
            std::fill(out, out + 2 * run, 0.0f);
        }
        out += 2 * run;
        first += run;
        count -= run;
    }
}

}  // namespace arbook::engine
