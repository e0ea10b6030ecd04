#pragma once
// How the GL renderer reads a material: the shader properties the book's
// materials and behaviours set, gathered into one record the shaders take.
//
//   "_Color" / "_BaseColor"     base colour (white when neither is set)
//   "_MainTex" / "_BaseMap"     main texture, with its offset and scale
//   "_Mode"                     0 opaque, 1 cut-out, 2 and 3 transparent; when
//                               unset, a base alpha below 1 draws transparent
//   "_Cutoff"                   alpha below which a cut-out drops (0.5); setting it makes a cut-out
//   "_EMISSION" keyword         glow by "_EmissionColor", or by the base colour when unset
//   "_SrcBlend" / "_DstBlend"   blend factors (engine numbering: 0 Zero, 1 One,
//                               5 SrcAlpha, 10 OneMinusSrcAlpha, ...); any pair but (1, 0) blends
//   "_Cull"                     0 off, 1 front, 2 back (default)
//   "_ZWrite"                   0 leaves depth unwritten
//   "_CutoffHeight", "_NoiseStrength"   dissolve: what lies above the world
//                               height is cut away, its edge broken by noise and glowing
//   "Vector1_4385052A"          day and night: the sun's turn about the object, in turns
//   "Vector3_BB28AB1D"          moon phase: the direction light comes from, in the object's space
//   "Lava"                      a volcano's glowing lava, running down from the top as it rises
// Shaders whose name starts with "Unlit", "Sprites", "UI" or "Hidden" draw
// without light. "Unlit/Portal" samples its main texture where each pixel is
// on the screen, not by the mesh's uv: a surface showing what a camera with
// the same view renders into a texture becomes a window into that place.
#include <cstdint>

#include "platform/core/math/color.hpp"
#include "platform/core/math/vector4.hpp"

namespace arbook::engine {

class Material;
class Texture;

enum class SurfaceMode : std::uint8_t { Opaque, Cutout, Transparent };
enum class SurfaceEffect : std::uint8_t { None, Dissolve, DayNight, MoonPhase, Lava };

struct MaterialLook {
    Color color = Color::white();
    const Texture* mainTexture = nullptr;
    Vector4 mainTextureST{1.0f, 1.0f, 0.0f, 0.0f};  // scale u, v, offset u, v
    SurfaceMode mode = SurfaceMode::Opaque;
    float cutoff = 0.5f;
    bool lit = true;
    bool screenSpaceTexture = false;
    Color emission{0.0f, 0.0f, 0.0f, 0.0f};
    int srcBlend = 5;
    int dstBlend = 10;
    int cull = 2;
    bool zWrite = true;
    SurfaceEffect effect = SurfaceEffect::None;
    Vector4 effectParameters;
    friend bool operator==(const MaterialLook&, const MaterialLook&) = default;
};

MaterialLook lookOf(const Material& material);
// The look of a renderer without a material.
MaterialLook defaultLook();

}  // namespace arbook::engine
