#include "platform/core/message_text.hpp"

#include <algorithm>
#include <utility>

namespace arbook::engine {

std::string inQuotes(std::string_view text) {
    constexpr std::size_t longest = 60;
    std::size_t shown = std::min(text.size(), longest);
    // Back off over continuation bytes so a cut never splits a UTF-8 character.
    if (shown < text.size())
        while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
    std::string out = "\"";
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    if (shown < text.size()) out += "...";
    return out + "\"";
}

namespace {

// Edits between two names, case aside; two neighbours swapped ("nmae") count
// as one edit, as they are one slip of the fingers.
std::size_t editDistance(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const std::size_t width = b.size() + 1;
    std::vector<std::size_t> before(width), previous(width), row(width);
    for (std::size_t j = 0; j < width; ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j < width; ++j) {
            const bool same = lower(a[i - 1]) == lower(b[j - 1]);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, row);
    }
    return previous[b.size()];
}

}  // namespace

std::string suggestion(std::string_view wrong, const std::vector<std::string>& names) {
    if (wrong.empty() || wrong.size() > 64) return {};
    const std::size_t allowed = std::max<std::size_t>(1, wrong.size() / 3);
    std::vector<std::pair<std::size_t, const std::string*>> close;
    for (const std::string& name : names) {
        // Names whose lengths alone differ by more than allowed cannot be close.
        const std::size_t lengths = std::max(wrong.size(), name.size()) - std::min(wrong.size(), name.size());
        if (lengths > allowed || name == wrong) continue;
        const std::size_t d = editDistance(wrong, name);
        // A name can come twice (one simple type name in two namespaces).
        auto same = [&](const auto& entry) { return *entry.second == name; };
        if (d <= allowed && std::none_of(close.begin(), close.end(), same)) close.emplace_back(d, &name);
    }
    if (close.empty()) return {};
    std::stable_sort(close.begin(), close.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (close.size() > 3) close.resize(3);
    std::string out = " (did you mean ";
    for (std::size_t i = 0; i < close.size(); ++i) {
        if (i > 0) out += i + 1 == close.size() ? " or " : ", ";
        out += *close[i].second;
    }
    return out + "?)";
}

}  // namespace arbook::engine
