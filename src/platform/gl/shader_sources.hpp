/*
 * Holds the GLSL text as compile-time strings beside the attribute slots that vertex data must be
 * bound to. Those slot numbers are written twice, here and in the layout qualifiers, so both must
 * change together. In the surface program the vertex stage poses and places the vertex, and the
 * fragment stage applies picture, dissolve, alpha cut, light and glow in that order. The canvas
 * program maps pixels straight to the screen and drops those past the fill amount; it gives slots
 * 1 to 3 other meanings than the constants here.
 */
#pragma once
// The renderer's GLSL ES 3.00 programs: "surface" for meshes, instances,
// lines and particles (lit or not, with the material effects of
// material_look.hpp), and "canvas" for UI quads in screen pixels.
#include <string_view>

namespace arbook::engine::shaders {

// Attribute locations shared by every mesh-like draw.
inline constexpr unsigned positionLocation = 0;
inline constexpr unsigned normalLocation = 1;
inline constexpr unsigned uvLocation = 2;
// The colour multiplies into the picture. A draw without this array gets GL's current attribute
// value, which starts as black, so it has to set white for the picture to show unchanged.
inline constexpr unsigned colorLocation = 3;
// A mat4 attribute takes one slot for each column, so four pointers must be set up, and the next
// free slot is 8.
inline constexpr unsigned instanceLocation = 4;  // a mat4: 4 to 7
// A skinned mesh's four bone indices and their weights.
inline constexpr unsigned jointsLocation = 8;
// The shader adds the weighted bones without dividing by the sum of the weights, so the four must
// total 1 or the vertex is scaled as well as posed.
inline constexpr unsigned weightsLocation = 9;
// The texture unit of the bone matrices (the surface's picture is unit 0).
inline constexpr int boneTextureUnit = 1;

// Bone indices arrive as floats, so they are rounded and then clamped to the rows in use; skinning
// needs uBoneCount to be at least 1. Instanced draws turn normals with the instance matrix itself,
// which holds because batchOpaqueDraws admits just evenly scaled matrices; the leftover length is
// removed by normalize in the fragment stage. With scale 2 and offset 0.25, a uv of 0.5 becomes
// 1.25.
inline constexpr std::string_view surfaceVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aInstance;
layout(location = 8) in vec4 aJoints;
layout(location = 9) in vec4 aWeights;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform bool uInstanced;
uniform vec4 uMainST;
// Skinning: one bone matrix a row of uBones, its four columns the row's
// texels, each taking the mesh's vertex into the renderer's space posed.
uniform bool uSkinned;
uniform int uBoneCount;
uniform highp sampler2D uBones;
out vec3 vWorldNormal;
out vec3 vWorldPosition;
out vec3 vObjectPosition;
out vec3 vObjectNormal;
out vec2 vUv;
out vec4 vColor;
mat4 bone(float index) {
    int row = clamp(int(index + 0.5), 0, uBoneCount - 1);
    return mat4(texelFetch(uBones, ivec2(0, row), 0), texelFetch(uBones, ivec2(1, row), 0),
                texelFetch(uBones, ivec2(2, row), 0), texelFetch(uBones, ivec2(3, row), 0));
}

void main() {
    mat4 model = uInstanced ? aInstance : uModel;
    mat3 normalMatrix = uInstanced ? mat3(aInstance) : uNormalMatrix;
    vec4 position = vec4(aPosition, 1.0);
    vec3 normal = aNormal;
    if (uSkinned) {
        mat4 skin = aWeights.x * bone(aJoints.x) + aWeights.y * bone(aJoints.y) +
                    aWeights.z * bone(aJoints.z) + aWeights.w * bone(aJoints.w);
        position = skin * position;
        normal = mat3(skin) * normal;
    }
    vWorldNormal = normalMatrix * normal;
    vObjectPosition = position.xyz;
    vObjectNormal = normal;
    vUv = aUv * uMainST.xy + uMainST.zw;
    vColor = aColor;
    vec4 world = model * position;
    vWorldPosition = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

// The numbers tested against uMode and uEffect follow the order of SurfaceMode and SurfaceEffect,
// so reordering either enum breaks these branches. In dissolve, height 2 and noise 0.4 put the
// edge between 1.8 and 2.2; its noise cells lie in object space, so the pattern moves with the
// object. Day and night and the moon phase replace the scene's lighting, while lava adds glow on
// top. A turn of 0.25 puts the sun at +x, and a lava value of 1 lowers its starting height from
// 0.5 to 0.3. A zero moon direction is tested before dividing by its length.
inline constexpr std::string_view surfaceFragment = R"(#version 300 es
precision highp float;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform bool uLit;
uniform int uMode;
uniform float uCutoff;
uniform vec3 uEmission;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uEffect;
uniform vec4 uEffectParameters;
uniform bool uScreenSpaceTexture;
uniform vec4 uViewport;
in vec3 vWorldNormal;
in vec3 vWorldPosition;
in vec3 vObjectPosition;
in vec3 vObjectNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;

float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
    vec2 uv = uScreenSpaceTexture ? (gl_FragCoord.xy - uViewport.xy) / uViewport.zw : vUv;
    vec4 base = texture(uMainTex, uv) * uColor * vColor;
    vec3 glow = uEmission;
    if (uEffect == 1) {
        float edge = uEffectParameters.x + (hash(floor(vObjectPosition * 12.0)) - 0.5) * uEffectParameters.y;
        if (vWorldPosition.y > edge) discard;
        if (vWorldPosition.y > edge - 0.04) glow += vec3(1.0, 0.45, 0.1);
    }
    if (uMode == 1 && base.a < uCutoff) discard;
    vec3 normal = normalize(vWorldNormal);
    vec3 shaded = base.rgb;
    if (uLit) shaded = base.rgb * (uAmbient + uLightColor * max(dot(normal, uLightDirection), 0.0));
    if (uEffect == 2) {
        float turn = uEffectParameters.x * 6.2831853;
        vec3 sun = vec3(sin(turn), 0.0, -cos(turn));
        float facing = dot(normalize(vObjectNormal), sun);
        float day = smoothstep(-0.12, 0.12, facing);
        vec3 night = base.rgb * vec3(0.06, 0.08, 0.2)
                   + vec3(1.0, 0.8, 0.35) * step(0.985, hash(floor(vObjectPosition * 60.0))) * 0.8;
        shaded = mix(night, base.rgb * (0.25 + 0.85 * max(facing, 0.0)), day);
    } else if (uEffect == 3) {
        vec3 towardsLight = uEffectParameters.xyz;
        float lightLength = length(towardsLight);
        float facing = lightLength > 0.0 ? dot(normalize(vObjectNormal), towardsLight / lightLength) : 0.0;
        shaded = base.rgb * (0.04 + 1.1 * smoothstep(-0.05, 0.1, facing) * max(facing, 0.2));
    } else if (uEffect == 4) {
        float level = 0.5 - 0.2 * uEffectParameters.x;
        float lava = smoothstep(level, level + 0.08, vObjectPosition.y);
        float vein = 0.6 + 0.4 * hash(floor(vObjectPosition * 20.0));
        glow += vec3(1.0, 0.32, 0.05) * lava * vein * 1.3;
    }
    fragColor = vec4(shaded + glow, uMode == 2 ? base.a : 1.0);
}
)";

// The origin is the bottom left: on an 800 by 600 screen, pixel (400, 150) lands at (0, -0.5).
// Fill values are interpolated between corners, so a quad's corners must share the same method and
// amount while their x and y differ.
inline constexpr std::string_view canvasVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vFill = aFill;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vFill: x, y the point within the element's rectangle (0 to 1), z the fill
// method (0 none, 1 horizontal, 2 vertical, 3 radial from the top,
// clockwise), w the fill amount.
inline constexpr std::string_view canvasFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec4 vFill;
out vec4 fragColor;
void main() {
    int method = int(vFill.z + 0.5);
    if (method == 1 && vFill.x > vFill.w) discard;
    if (method == 2 && vFill.y > vFill.w) discard;
    if (method == 3) {
        vec2 d = vFill.xy - vec2(0.5);
        float angle = atan(d.x, d.y);
        if (angle < 0.0) angle += 6.2831853;
        if (angle > vFill.w * 6.2831853) discard;
    }
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace arbook::engine::shaders
