#pragma once
// The names of the model module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

struct GltfFile;
struct GltfLimits;
class GltfTextures;

}  // namespace arbook::engine
