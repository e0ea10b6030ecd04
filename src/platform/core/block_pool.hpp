#pragma once
// Fixed-size blocks cut from large chunks. The world keeps its scene objects
// here, each with its transform in the same block: objects made together lie
// together in memory, a pass over many of them streams instead of jumping
// across the heap, and a freed block is the next one handed out.
//
// A freed block may be handed out again at once, so nothing may keep a raw
// pointer to an object past its destruction: references go through the
// object's anchor, which is never reused (object.hpp). Under the address
// sanitizer free blocks are poisoned, so a stale pointer used before its
// block is reused is reported.
#include <cstddef>
#include <vector>

namespace arbook::engine {

class BlockPool {
public:
    BlockPool(std::size_t blockSize, std::size_t alignment);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Uninitialised storage of the pool's block size and alignment.
    void* take() {
        if (!free_.empty()) {
            void* block = free_.back();
            free_.pop_back();
            unpoison(block);
            return block;
        }
        return cut();
    }
    // A block this pool handed out, its object already ended.
    void give(void* block) {
        poison(block);
        free_.push_back(block);
    }

    std::size_t blockSize() const { return blockSize_; }
    // Blocks handed out and not given back.
    std::size_t blocksInUse() const { return cutCount_ - free_.size(); }

private:
    void* cut();
    void poison(void* block) const;
    void unpoison(void* block) const;

    std::size_t blockSize_;
    std::size_t alignment_;
    struct Chunk {
        void* start;
        std::size_t bytes;
    };
    std::vector<Chunk> chunks_;
    std::vector<void*> free_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t nextChunkBlocks_;
    std::size_t cutCount_ = 0;
};

}  // namespace arbook::engine
