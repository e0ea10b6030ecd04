#pragma once
// The build list: the scenes the app can open, in build order. Index 0 is the
// boot scene. Each entry says how many frames its load (and its unload)
// takes, so progress bars can be seen and tests choose their timing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arbook::engine {

struct BuildEntry {
    std::string name;
    // Content-relative scene file ("scenes/Scene1.json").
    std::string path;
    int loadFrames = 3;
    // Frames an unload of it takes before its objects go (0: at the async
    // step of the request frame).
    int unloadFrames = 0;
};

class BuildList {
public:
    BuildList() = default;
    explicit BuildList(std::vector<BuildEntry> entries) : entries_(std::move(entries)) {}

    const std::vector<BuildEntry>& entries() const { return entries_; }
    int size() const { return static_cast<int>(entries_.size()); }
    const BuildEntry* at(int index) const;
    std::optional<int> indexOf(std::string_view name) const;
    void add(BuildEntry entry) { entries_.push_back(std::move(entry)); }

private:
    std::vector<BuildEntry> entries_;
};

}  // namespace arbook::engine
