#include "platform/core/routine_frames.hpp"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ARBOOK_FRAMES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARBOOK_FRAMES_FROM_HEAP 1
#endif
#endif

namespace arbook::engine::detail {

#ifndef ARBOOK_FRAMES_FROM_HEAP
namespace {

// Frames are aligned as operator new aligns, and block sizes step by that.
constexpr std::size_t grain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t largestBlock = 1024;
constexpr std::size_t blockSizes = largestBlock / grain;
constexpr std::size_t chunkBytes = 256 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Every chunk any thread carved. It is never destroyed, so a frame freed
// during the process's own teardown still has somewhere to go.
struct ChunkStore {
    std::mutex mutex;
    std::vector<std::unique_ptr<std::byte[]>> chunks;

    std::byte* take() {
        auto chunk = std::unique_ptr<std::byte[]>(new std::byte[chunkBytes]);
        std::byte* start = chunk.get();
        const std::lock_guard lock(mutex);
        chunks.push_back(std::move(chunk));
        return start;
    }
};

ChunkStore& chunkStore() {
    static ChunkStore* store = new ChunkStore;
    return *store;
}

struct FramePool {
    FreeBlock* free[blockSizes + 1] = {};
    std::byte* next = nullptr;
    std::byte* end = nullptr;
};

constinit thread_local FramePool pool;

}  // namespace
#endif

void* allocateRoutineFrame(std::size_t size) {
#ifndef ARBOOK_FRAMES_FROM_HEAP
    const std::size_t blocks = (size + grain - 1) / grain;
    if (blocks <= blockSizes) {
        if (FreeBlock* block = pool.free[blocks]) {
            pool.free[blocks] = block->next;
            return block;
        }
        const std::size_t bytes = blocks * grain;
        if (static_cast<std::size_t>(pool.end - pool.next) < bytes) {
            // The rest of the old chunk is too small for this frame; the
            // pool does not go back for it.
            pool.next = chunkStore().take();
            pool.end = pool.next + chunkBytes;
        }
        void* block = pool.next;
        pool.next += bytes;
        return block;
    }
#endif
    return ::operator new(size);
}

void freeRoutineFrame(void* frame, std::size_t size) noexcept {
#ifndef ARBOOK_FRAMES_FROM_HEAP
    const std::size_t blocks = (size + grain - 1) / grain;
    if (blocks <= blockSizes) {
        auto* block = static_cast<FreeBlock*>(frame);
        block->next = pool.free[blocks];
        pool.free[blocks] = block;
        return;
    }
#endif
    (void)size;
    ::operator delete(frame);
}

}  // namespace arbook::engine::detail
