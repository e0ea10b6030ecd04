#include "platform/render/hide_flags.hpp"
#include "platform/core/object.hpp"

#include <mutex>
#include <unordered_map>

namespace arbook::engine {

namespace {

// Keyed by instance id: ids are never reused within a process.
struct FlagTable {
    std::mutex mutex;
    std::unordered_map<int, HideFlags> flags;
};

FlagTable& table() {
    static FlagTable t;
    return t;
}

}  // namespace

void setHideFlags(const Object& object, HideFlags flags) {
    std::lock_guard lock(table().mutex);
    table().flags[object.instanceId()] = flags;
}

HideFlags hideFlags(const Object& object) {
    std::lock_guard lock(table().mutex);
    auto it = table().flags.find(object.instanceId());
    return it == table().flags.end() ? HideFlags::None : it->second;
}

}  // namespace arbook::engine
