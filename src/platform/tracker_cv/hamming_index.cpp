#include "platform/tracker_cv/hamming_index.hpp"

#include <bit>
#include <cstring>

namespace arbook::engine::tracking {

namespace {

constexpr int tableCount = 12;
constexpr int keyBits = 11;

}  // namespace

int HammingIndex::distance(const std::uint8_t* a, const std::uint8_t* b) {
    int d = 0;
    for (int i = 0; i < 32; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        d += std::popcount(x ^ y);
    }
    return d;
}

std::uint32_t HammingIndex::keyOf(const Table& table, const std::uint8_t* d) {
    std::uint32_t key = 0;
    for (int bit : table.bits) key = (key << 1) | ((d[bit >> 3] >> (bit & 7)) & 1u);
    return key;
}

void HammingIndex::build(const cv::Mat& descriptors) {
    data_ = descriptors.clone();
    rows_ = data_.rows;
    seen_.assign(static_cast<std::size_t>(rows_), 0);
    stamp_ = 0;
    tables_.clear();
    // A fixed choice of bits: the same database always hashes the same way.
    cv::RNG rng(0x5eed);
    for (int t = 0; t < tableCount; ++t) {
        Table table;
        while (static_cast<int>(table.bits.size()) < keyBits) {
            const int bit = rng.uniform(0, 256);
            bool used = false;
            for (int b : table.bits) used = used || b == bit;
            if (!used) table.bits.push_back(bit);
        }
        const std::size_t keys = std::size_t{1} << keyBits;
        table.offsets.assign(keys + 1, 0);
        std::vector<std::uint32_t> keyOfRow(static_cast<std::size_t>(rows_));
        for (int r = 0; r < rows_; ++r) {
            keyOfRow[static_cast<std::size_t>(r)] = keyOf(table, data_.ptr<std::uint8_t>(r));
            ++table.offsets[keyOfRow[static_cast<std::size_t>(r)] + 1];
        }
        for (std::size_t k = 0; k < keys; ++k) table.offsets[k + 1] += table.offsets[k];
        table.rows.resize(static_cast<std::size_t>(rows_));
        std::vector<std::uint32_t> fill(table.offsets.begin(), table.offsets.end() - 1);
        for (int r = 0; r < rows_; ++r)
            table.rows[fill[keyOfRow[static_cast<std::size_t>(r)]]++] = static_cast<std::uint32_t>(r);
        tables_.push_back(std::move(table));
    }
}

}  // namespace arbook::engine::tracking
