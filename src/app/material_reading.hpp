#pragma once
// What a session reads of a material: a shader property by name (a float, a
// colour or vector, a texture's name), a texture's offset or scale, and the
// enabled keywords.
#include <string>
#include <vector>

#include "platform/core/value.hpp"

namespace arbook::runner {

struct MaterialRead {
    engine::Value value;
    std::string problem;  // empty when the value was read
};

// `material` is the member's value (a reference to a material); `parts` what
// follows it: {"_Cutoff"}, {"_MainTex", "offset"}, {"keywords"}.
MaterialRead readMaterialProperty(const engine::Value& material, const std::vector<std::string>& parts);

}  // namespace arbook::runner
