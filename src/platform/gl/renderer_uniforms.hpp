#pragma once
// Uniform locations of the renderer's programs, shared by its passes.
namespace arbook::engine {

struct GlRendererUniforms {
    int viewProjection, model, normalMatrix, instanced, mainST;
    int color, mainTex, lit, mode, cutoff, emission, lightDirection, lightColor, ambient, effect,
        effectParameters;
    int screenSpaceTexture, viewport;
    int skinned, boneCount, bones;
    int canvasScreen, canvasTexture;
};

}  // namespace arbook::engine
