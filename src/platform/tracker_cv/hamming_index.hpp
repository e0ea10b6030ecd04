#pragma once
// Nearest binary descriptors by locality-sensitive hashing: each of a few
// tables keys a descriptor by a fixed choice of its bits, so a query only
// measures the descriptors that share a key with it in some table. A true
// match differs in few bits and shares a key in most tables. Internal.
#include <cstdint>
#include <cstring>
#include <opencv2/core.hpp>
#include <vector>

namespace arbook::engine::tracking {

class HammingIndex {
public:
    void build(const cv::Mat& descriptors);  // CV_8U rows of 32 bytes
    bool empty() const { return rows_ == 0; }

    // Stored rows sharing a key with `query` and within about
    // `nearEnough` bits of it, with their distance; a row may come once per
    // table it shares a key in.
    template <class Visit>
    void candidates(const std::uint8_t* query, int nearEnough, Visit&& visit) const {
        // The first 32 bits of each row sit next to its number, so most rows
        // are turned away without reading them (a quarter of the bits holds
        // about a quarter of the distance).
        const int headLimit = nearEnough / 4 + 4;
        std::uint32_t head;
        std::memcpy(&head, query, 4);
        for (const Table& table : tables_) {
            const std::uint32_t key = keyOf(table, query);
            for (std::uint32_t i = table.offsets[key]; i < table.offsets[key + 1]; ++i) {
                const Entry& e = table.entries[i];
                if (bitsSet(e.head ^ head) > headLimit) continue;
                const int d = distance(query, data_.ptr<std::uint8_t>(static_cast<int>(e.row)));
                if (d <= nearEnough) visit(static_cast<int>(e.row), d);
            }
        }
    }

    static int distance(const std::uint8_t* a, const std::uint8_t* b);
    // Counted by halves, quarters and nibbles: the build targets processors
    // without a bit-count instruction, where std::popcount is a library call.
    static int bitsSet(std::uint32_t v) {
        v -= (v >> 1) & 0x55555555u;
        v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
        return static_cast<int>((((v + (v >> 4)) & 0x0f0f0f0fu) * 0x01010101u) >> 24);
    }

private:
    struct Entry {
        std::uint32_t row;
        std::uint32_t head;
    };
    struct Table {
        std::vector<int> bits;
        std::vector<std::uint32_t> offsets;  // key -> first entry
        std::vector<Entry> entries;
    };
    static std::uint32_t keyOf(const Table& table, const std::uint8_t* d);

    cv::Mat data_;
    int rows_ = 0;
    std::vector<Table> tables_;
};

}  // namespace arbook::engine::tracking
