#pragma once
// An ordered list of object pointers in which every item knows its place, so
// taking one out costs the same however long the list is. Scene roots and a
// transform's children keep their order (content sees it), so a removed item
// leaves a hole rather than swapping the last one in; holes close when half
// the list is holes, or when the list is read in order or by index.
#include <cstddef>
#include <vector>

namespace arbook::engine {

// `Slot(item)` is where the item keeps its place; an item is in at most one
// such list at a time.
template <class T, std::size_t& (*Slot)(T&)>
class SlottedList {
public:
    // The items in order, without holes.
    const std::vector<T*>& items() const {
        if (holes_ > 0) compact();
        return items_;
    }
    std::size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }

    void pushBack(T* item) {
        Slot(*item) = items_.size();
        items_.push_back(item);
    }

    // Puts the item before the one at `index`; at the end when out of range.
    void insert(T* item, std::size_t index) {
        if (holes_ > 0) compact();
        if (index >= items_.size()) {
            pushBack(item);
            return;
        }
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
        for (std::size_t i = index; i < items_.size(); ++i) Slot(*items_[i]) = i;
    }

    // False when the item is not in this list.
    bool remove(T* item) {
        const std::size_t slot = Slot(*item);
        if (slot >= items_.size() || items_[slot] != item) return false;
        Slot(*item) = notListed;
        if (slot + 1 == items_.size()) {
            items_.pop_back();
            while (!items_.empty() && !items_.back()) {
                items_.pop_back();
                --holes_;
            }
            return true;
        }
        items_[slot] = nullptr;
        if (++holes_ * 2 > items_.size()) compact();
        return true;
    }

    // Where the item stands among the items; `notListed` when absent.
    std::size_t indexOf(const T* item) const {
        if (holes_ > 0) compact();
        const std::size_t slot = Slot(const_cast<T&>(*item));
        return slot < items_.size() && items_[slot] == item ? slot : notListed;
    }

    void clear() {
        for (T* item : items_)
            if (item) Slot(*item) = notListed;
        items_.clear();
        holes_ = 0;
    }

    static constexpr std::size_t notListed = static_cast<std::size_t>(-1);

private:
    // Reading may close the holes: the list is logically unchanged.
    void compact() const {
        std::size_t kept = 0;
        for (T* item : items_)
            if (item) {
                Slot(*item) = kept;
                items_[kept++] = item;
            }
        items_.resize(kept);
        holes_ = 0;
    }

    mutable std::vector<T*> items_;
    mutable std::size_t holes_ = 0;
};

}  // namespace arbook::engine
