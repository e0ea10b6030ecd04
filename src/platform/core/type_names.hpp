#pragma once
// Display names of C++ types: the registered simple name when the type is
// registered with reflection, else the demangled name without namespaces.
#include <string>
#include <string_view>
#include <typeinfo>

namespace arbook::engine {

std::string_view simpleTypeName(const std::type_info& type);
// The demangled name with its namespaces ("arbook::engine::AudioSource").
std::string fullTypeName(const std::type_info& type);

// Reflection installs its lookup here so the core can name types without
// depending on the registry.
using TypeNameLookup = std::string_view (*)(const std::type_info&);
void setTypeNameLookup(TypeNameLookup lookup);

}  // namespace arbook::engine
