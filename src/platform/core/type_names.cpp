/*
 * Names a type by asking the installed lookup first and, when that is absent or returns nothing,
 * by demangling, with the shortened result cached per type.
 */
#include "platform/core/type_names.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

namespace arbook::engine {

namespace {
TypeNameLookup registeredLookup = nullptr;

std::string demangledSimpleName(const std::type_info& type) {
    std::string name = fullTypeName(type);
    // Drop namespaces but keep template arguments whole.
    auto angle = name.find('<');
    // For a::Box<b::Item> the backward search starts at '<', so the cut leaves Box<b::Item>.
    // Searching from the end would leave Item>.
    auto cut = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    if (cut != std::string::npos) name = name.substr(cut + 2);
    return name;
}
}  // namespace

std::string fullTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free releases it. On failure the raw
    // type.name() is returned instead.
    std::unique_ptr<char, void (*)(void*)> raw(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && raw ? std::string(raw.get()) : std::string(type.name());
}

void setTypeNameLookup(TypeNameLookup lookup) { registeredLookup = lookup; }

std::string_view simpleTypeName(const std::type_info& type) {
    if (registeredLookup) {
        std::string_view found = registeredLookup(type);
        if (!found.empty()) return found;
    }
    static std::mutex mutex;
    // Returned views point into these strings. Map nodes stay put and no entry is erased, so later
    // insertions leave earlier views valid.
    static std::map<std::type_index, std::string> cache;
    std::lock_guard lock(mutex);
    auto [it, inserted] = cache.try_emplace(std::type_index(type));
    if (inserted) it->second = demangledSimpleName(type);
    return it->second;
}

}  // namespace arbook::engine
