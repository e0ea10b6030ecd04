/*
 * Turns a material's properties, keyword and shader name into one plain record that draws can
 * compare and hand to the surface shader. The order matters: colour and blend factors are settled
 * first because they help choose the surface mode, and the mode then gives the default for depth
 * writing. The record holds its texture by plain pointer, so it must not be used after the texture
 * is gone.
 */
#include "platform/gl/material_look.hpp"

#include <string_view>

#include "platform/render/material.hpp"

namespace arbook::engine {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

MaterialLook defaultLook() { return {}; }

MaterialLook lookOf(const Material& m) {
    MaterialLook look;
    if (m.hasProperty("_Color"))
        look.color = m.getColor("_Color");
    else if (m.hasProperty("_BaseColor"))
        look.color = m.getColor("_BaseColor");

    std::string_view textureName = Material::mainTextureName;
    // Offset and scale are read below under the name chosen here, so they belong to the picture
    // that is drawn.
    if (!m.getTexture(textureName) && m.getTexture("_BaseMap")) textureName = "_BaseMap";
    look.mainTexture = m.getTexture(textureName).get();
    const Vector2 offset = m.getTextureOffset(textureName);
    const Vector2 scale = m.getTextureScale(textureName);
    look.mainTextureST = {scale.x, scale.y, offset.x, offset.y};

    const std::string_view shader = m.shaderName();
    look.screenSpaceTexture = shader == "Unlit/Portal";
    look.lit = !(startsWith(shader, "Unlit") || startsWith(shader, "Sprites") || startsWith(shader, "UI") ||
                 startsWith(shader, "Hidden"));

    if (m.hasProperty("_SrcBlend") || m.hasProperty("_DstBlend")) {
        look.srcBlend = m.hasProperty("_SrcBlend") ? m.getInt("_SrcBlend") : 1;
        look.dstBlend = m.hasProperty("_DstBlend") ? m.getInt("_DstBlend") : 0;
    }
    // The property test is repeated because the record's defaults, 5 and 10, would otherwise count
    // as blending. With _DstBlend 10 alone the pair becomes (1, 10), which blends.
    const bool blends = (m.hasProperty("_SrcBlend") || m.hasProperty("_DstBlend")) &&
                        !(look.srcBlend == 1 && look.dstBlend == 0);
    // An explicit mode outranks blend factors and alpha: mode 0 with alpha 0.5 stays opaque.
    if (m.hasProperty("_Mode")) {
        const int mode = m.getInt("_Mode");
        look.mode =
            mode >= 2 ? SurfaceMode::Transparent : (mode == 1 ? SurfaceMode::Cutout : SurfaceMode::Opaque);
    } else if (blends || look.color.a < 1.0f) {
        look.mode = SurfaceMode::Transparent;
    } else if (m.hasProperty("_Cutoff")) {
        look.mode = SurfaceMode::Cutout;
    }
    if (m.hasProperty("_Cutoff")) look.cutoff = m.getFloat("_Cutoff");
    if (m.hasProperty("_Cull")) look.cull = m.getInt("_Cull");
    if (m.hasProperty("_ZWrite"))
        look.zWrite = m.getInt("_ZWrite") != 0;
    else
        look.zWrite = look.mode != SurfaceMode::Transparent;

    if (m.isKeywordEnabled("_EMISSION")) {
        if (m.hasProperty("_EmissionColor")) {
            look.emission = m.getColor("_EmissionColor");
        } else {
            // A channel of 0 glows at 0.3 and one of 0.5 at 0.65, so a black base still glows.
            const Color c = look.color;
            look.emission = {0.3f + 0.7f * c.r, 0.3f + 0.7f * c.g, 0.3f + 0.7f * c.b, 1.0f};
        }
    }

    // The first property found decides, so a material gets one effect even if it sets several of
    // these.
    if (m.hasProperty("_CutoffHeight")) {
        look.effect = SurfaceEffect::Dissolve;
        look.effectParameters = {m.getFloat("_CutoffHeight"), m.getFloat("_NoiseStrength"), 0.0f, 0.0f};
    } else if (m.hasProperty("Vector1_4385052A")) {
        look.effect = SurfaceEffect::DayNight;
        look.effectParameters = {m.getFloat("Vector1_4385052A"), 0.0f, 0.0f, 0.0f};
    } else if (m.hasProperty("Vector3_BB28AB1D")) {
        look.effect = SurfaceEffect::MoonPhase;
        look.effectParameters = m.getVector("Vector3_BB28AB1D");
    } else if (m.hasProperty("Lava")) {
        look.effect = SurfaceEffect::Lava;
        look.effectParameters = {m.getFloat("Lava"), 0.0f, 0.0f, 0.0f};
    }
    return look;
}

}  // namespace arbook::engine
