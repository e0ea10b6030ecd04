/*
 * Grows the pool chunk by chunk and cuts blocks from the newest chunk in address order; take()
 * comes here only when its free list is empty. Chunks are released only with the pool, so it must
 * outlive its blocks.
 */
#include "platform/core/block_pool.hpp"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ARBOOK_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARBOOK_POOL_POISONS 1
#endif
#endif
#ifdef ARBOOK_POOL_POISONS
#include <sanitizer/asan_interface.h>
#endif

namespace arbook::engine {

namespace {
// A world of a handful of objects (most tests, a menu) takes one small chunk;
// a large scene grows the chunks up to about a megabyte each.
constexpr std::size_t firstChunkBlocks = 16;
constexpr std::size_t largestChunkBytes = std::size_t{1} << 20;
}  // namespace

// Rounds the size up to a multiple of the alignment so that neighbouring blocks stay aligned: 20
// bytes at alignment 16 become 35 / 16 * 16 = 32.
BlockPool::BlockPool(std::size_t blockSize, std::size_t alignment)
    : blockSize_((std::max(blockSize, sizeof(void*)) + alignment - 1) / alignment * alignment),
      alignment_(alignment),
      nextChunkBlocks_(firstChunkBlocks) {}

BlockPool::~BlockPool() {
    for (const Chunk& chunk : chunks_) {
#ifdef ARBOOK_POOL_POISONS
        // Uncut and returned blocks are still poisoned; the marks must go before the heap gets the
        // memory back.
        ASAN_UNPOISON_MEMORY_REGION(chunk.start, chunk.bytes);
#endif
        ::operator delete (chunk.start, std::align_val_t{alignment_});
    }
}

void* BlockPool::cut() {
    if (next_ == end_) {
        const std::size_t bytes = nextChunkBlocks_ * blockSize_;
        void* chunk = ::operator new (bytes, std::align_val_t{alignment_});
        chunks_.push_back({chunk, bytes});
        next_ = static_cast<char*>(chunk);
        end_ = next_ + bytes;
#ifdef ARBOOK_POOL_POISONS
        ASAN_POISON_MEMORY_REGION(chunk, bytes);
#endif
        // Doubles only while the next chunk stays within the limit: 64-byte blocks start at 1024
        // bytes and stop growing at 16384 blocks, exactly 1 MiB.
        if (bytes * 2 <= largestChunkBytes) nextChunkBlocks_ *= 2;
    }
    void* block = next_;
    next_ += blockSize_;
    ++cutCount_;
    unpoison(block);
    return block;
}

void BlockPool::poison([[maybe_unused]] void* block) const {
#ifdef ARBOOK_POOL_POISONS
    ASAN_POISON_MEMORY_REGION(block, blockSize_);
#endif
}

void BlockPool::unpoison([[maybe_unused]] void* block) const {
#ifdef ARBOOK_POOL_POISONS
    ASAN_UNPOISON_MEMORY_REGION(block, blockSize_);
#endif
}

}  // namespace arbook::engine
