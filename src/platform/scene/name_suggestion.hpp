#pragma once
// Suggestions for a mistyped name: of a field, a type, a command.
#include <string>
#include <string_view>
#include <vector>

namespace arbook::engine {

namespace scene_file {
// " (did you mean speed?)" when some names are close to the wrong one; empty
// when none is.
std::string suggestion(std::string_view wrong, const std::vector<std::string>& names);
}  // namespace scene_file

using scene_file::suggestion;

}  // namespace arbook::engine
