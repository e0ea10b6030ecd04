#pragma once
// Nearest binary descriptors by locality-sensitive hashing: each of a few
// tables keys a descriptor by a fixed choice of its bits, so a query only
// measures the descriptors that share a key with it in some table. A true
// match differs in few bits and shares a key in most tables. Internal.
#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace arbook::engine::tracking {

class HammingIndex {
public:
    void build(const cv::Mat& descriptors);  // CV_8U rows of 32 bytes
    bool empty() const { return rows_ == 0; }

    // Every stored row sharing a key with `query`, with its distance, each once.
    template <class Visit>
    void candidates(const std::uint8_t* query, Visit&& visit) {
        ++stamp_;
        for (std::size_t t = 0; t < tables_.size(); ++t) {
            const Table& table = tables_[t];
            const std::uint32_t key = keyOf(table, query);
            for (std::uint32_t i = table.offsets[key]; i < table.offsets[key + 1]; ++i) {
                const std::uint32_t row = table.rows[i];
                if (seen_[row] == stamp_) continue;
                seen_[row] = stamp_;
                visit(static_cast<int>(row), distance(query, data_.ptr<std::uint8_t>(static_cast<int>(row))));
            }
        }
    }

    static int distance(const std::uint8_t* a, const std::uint8_t* b);

private:
    struct Table {
        std::vector<int> bits;
        std::vector<std::uint32_t> offsets;  // key -> first row in `rows`
        std::vector<std::uint32_t> rows;
    };
    static std::uint32_t keyOf(const Table& table, const std::uint8_t* d);

    cv::Mat data_;
    int rows_ = 0;
    std::vector<Table> tables_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
};

}  // namespace arbook::engine::tracking
