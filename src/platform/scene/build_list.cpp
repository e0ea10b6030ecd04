/*
 * Looks up build entries by index or by name; the linear name search returns the first exact
 * match, and a miss is an ordinary result.
 */
#include "platform/scene/build_list.hpp"

namespace arbook::engine {

const BuildEntry* BuildList::at(int index) const {
    if (index < 0 || index >= size()) return nullptr;
    return &entries_[static_cast<std::size_t>(index)];
}

std::optional<int> BuildList::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace arbook::engine
