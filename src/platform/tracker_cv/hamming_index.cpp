#include "platform/tracker_cv/hamming_index.hpp"

#include <algorithm>
#include <cstring>

namespace arbook::engine::tracking {

namespace {

constexpr int tableCount = 8;
constexpr int minimumKeyBits = 11, maximumKeyBits = 16;
constexpr int rowsPerKey = 8;
// A key holding more rows than this many times the average is crowded.
constexpr std::size_t crowdedFactor = 4, crowdedFloor = 24;

}  // namespace

int HammingIndex::distance(const std::uint8_t* a, const std::uint8_t* b) {
    // As bitsSet, four words at once sharing the final sum.
    std::uint64_t total = 0;
    for (int i = 0; i < 32; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        std::uint64_t v = x ^ y;
        v -= (v >> 1) & 0x5555555555555555ull;
        v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
        total += (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0full;
    }
    // Each byte holds at most 32; pairs of bytes into 16-bit lanes, so the
    // sum of all 256 bits still fits the top lane.
    total = (total & 0x00ff00ff00ff00ffull) + ((total >> 8) & 0x00ff00ff00ff00ffull);
    return static_cast<int>((total * 0x0001000100010001ull) >> 48);
}

std::uint32_t HammingIndex::keyOf(const Table& table, const std::uint8_t* d) {
    std::uint32_t key = 0;
    for (int bit : table.bits) key = (key << 1) | ((d[bit >> 3] >> (bit & 7)) & 1u);
    return key;
}

void HammingIndex::build(const cv::Mat& descriptors) {
    data_ = descriptors.clone();
    rows_ = data_.rows;
    tables_.clear();
    // Keys long enough that a key holds a few rows on average.
    int keyBits = minimumKeyBits;
    while (keyBits < maximumKeyBits && (rows_ >> keyBits) > rowsPerKey) ++keyBits;
    const std::size_t keys = std::size_t{1} << keyBits;
    // A key shared by many descriptors says little about where a descriptor
    // comes from (plain paper, the same letter everywhere) and costs the most
    // to scan: such keys are left empty.
    const std::uint32_t crowded = static_cast<std::uint32_t>(
        std::max<std::size_t>(crowdedFloor, crowdedFactor * static_cast<std::size_t>(rows_) / keys));
    // A fixed choice of bits: the same database always hashes the same way.
    cv::RNG rng(0x5eed);
    std::vector<std::uint32_t> keyOfRow(static_cast<std::size_t>(rows_));
    for (int t = 0; t < tableCount; ++t) {
        Table table;
        while (static_cast<int>(table.bits.size()) < keyBits) {
            const int bit = rng.uniform(0, 256);
            bool used = false;
            for (int b : table.bits) used = used || b == bit;
            if (!used) table.bits.push_back(bit);
        }
        table.offsets.assign(keys + 1, 0);
        for (int r = 0; r < rows_; ++r) {
            keyOfRow[static_cast<std::size_t>(r)] = keyOf(table, data_.ptr<std::uint8_t>(r));
            ++table.offsets[keyOfRow[static_cast<std::size_t>(r)] + 1];
        }
        for (std::size_t k = 0; k < keys; ++k)
            if (table.offsets[k + 1] > crowded) table.offsets[k + 1] = 0;
        for (std::size_t k = 0; k < keys; ++k) table.offsets[k + 1] += table.offsets[k];
        table.entries.resize(table.offsets[keys]);
        std::vector<std::uint32_t> fill(table.offsets.begin(), table.offsets.end() - 1);
        for (int r = 0; r < rows_; ++r) {
            const std::uint32_t key = keyOfRow[static_cast<std::size_t>(r)];
            if (fill[key] >= table.offsets[key + 1]) continue;
            Entry& e = table.entries[fill[key]++];
            e.row = static_cast<std::uint32_t>(r);
            std::memcpy(&e.head, data_.ptr<std::uint8_t>(r), 4);
        }
        tables_.push_back(std::move(table));
    }
}

}  // namespace arbook::engine::tracking
