/*
 * Keeps one GPU copy per mesh, texture and render target, looked up by the asset's address. An
 * address can be reused by a later asset, so an entry also stores its owner's handle and is
 * rebuilt when the handle differs; meshes and Texture2Ds are also uploaded again when their
 * version or update count moves. Lookups create or refresh the copy on the spot, and collect()
 * drops entries whose asset is gone. All of it, the destructor included, needs the GL context
 * current. Lookups also change GL bindings, so callers should bind their own state afterwards.
 */
#include "platform/gl/gpu_resources.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/gl/shader_sources.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/render_texture.hpp"
#include "platform/render/texture.hpp"

namespace arbook::engine {

namespace {

// Null pixels reserve the storage without filling it, which is how render targets use this. The
// minifying filter has to be set, because GL's default expects mipmaps and a texture without them
// would not sample properly. The new texture stays bound, and renderTarget() relies on that.
unsigned makeTexture(int width, int height, const std::uint8_t* rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

GLint glWrap(TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Repeat:
            return GL_REPEAT;
        case TextureWrapMode::Mirror:
            return GL_MIRRORED_REPEAT;
        // MirrorOnce has no wrap mode of its own in GL ES 3.0, so it clamps.
        case TextureWrapMode::Clamp:
        case TextureWrapMode::MirrorOnce:
            break;
    }
    return GL_CLAMP_TO_EDGE;
}

// Works on whichever texture is bound to GL_TEXTURE_2D, so bind the right one first. Pass
// `mipmapped` as true only once the mip levels exist: a mipmap filter on a texture without them
// leaves it incomplete.
void applySampling(const Texture& texture, bool mipmapped) {
    const FilterMode filter = texture.filterMode();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
    GLint minify = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    if (mipmapped) minify = filter == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(texture.wrapMode()));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(texture.wrapMode()));
}

// Names the texture for an error line: its file if it has one, else its object name.
std::string describe(const Texture& texture) {
    if (!texture.assetPath().empty()) return "texture \"" + texture.assetPath() + "\"";
    if (!texture.name().empty()) return "texture \"" + texture.name() + "\"";
    return "a texture made at run time";
}

// Area-weighted vertex normals, for meshes that come without any.
std::vector<Vector3> normalsFromTriangles(const Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    std::vector<Vector3> normals(v.size());
    // Only whole triples are used; with 7 indices, the last one is ignored.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const auto a = static_cast<std::size_t>(t[i]), b = static_cast<std::size_t>(t[i + 1]),
                   c = static_cast<std::size_t>(t[i + 2]);
        // The cross product's length is twice the triangle's area, so adding it without
        // normalising gives larger triangles more weight in the shared vertex's normal.
        const Vector3 n = Vector3::cross(v[b] - v[a], v[c] - v[a]);
        normals[a] = normals[a] + n;
        normals[b] = normals[b] + n;
        normals[c] = normals[c] + n;
    }
    // A vertex that no triangle uses, or whose triangles cancel out, has a zero sum and gets the
    // up vector, since zero has no direction to normalise.
    for (Vector3& n : normals) n = n.magnitude() > 0.0f ? n.normalized() : Vector3::up();
    return normals;
}

}  // namespace

GpuResources::GpuResources(int maxTextureSize) {
    GLint deviceMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &deviceMax);
    // A caller's limit can only lower the device's, never raise it.
    maxTextureSize_ = maxTextureSize > 0 ? std::min(maxTextureSize, static_cast<int>(deviceMax)) : deviceMax;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white);
    constexpr int spotSize = 32;
    std::vector<std::uint8_t> spot(spotSize * spotSize * 4);
    for (int y = 0; y < spotSize; ++y)
        for (int x = 0; x < spotSize; ++x) {
            // Pixel centres map to the range -1 to 1, and alpha falls from the middle to zero at
            // distance 1. For x = y = 15, dx and dy are -0.03125, the distance is about 0.044, the
            // falloff about 0.956 and the alpha 246. For x = y = 0 the distance is about 1.37, so
            // the falloff clamps to 0 and the corner is clear.
            const float dx = (static_cast<float>(x) + 0.5f) / spotSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / spotSize * 2.0f - 1.0f;
            const float falloff = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            auto* p = &spot[static_cast<std::size_t>((y * spotSize + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(255.0f * std::pow(falloff, 0.8f)));
        }
    spot_ = makeTexture(spotSize, spotSize, spot.data());
}

GpuResources::~GpuResources() {
    for (auto& [mesh, entry] : meshes_) release(entry.gpu);
    for (auto& [texture, entry] : textures_)
        if (entry.name) glDeleteTextures(1, &entry.name);
    for (auto& [target, entry] : targets_) {
        glDeleteFramebuffers(1, &entry.gpu.framebuffer);
        glDeleteTextures(1, &entry.gpu.texture);
        if (entry.gpu.depth) glDeleteRenderbuffers(1, &entry.gpu.depth);
    }
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &spot_);
}

// Deletes the GL objects but leaves their names in `gpu`, so the entry must be discarded right
// after, as collect() and the destructor do.
void GpuResources::release(const GpuMesh& gpu) {
    if (gpu.vertexArray) glDeleteVertexArrays(1, &gpu.vertexArray);
    if (gpu.vertexBuffer) glDeleteBuffers(1, &gpu.vertexBuffer);
    if (gpu.indexBuffer) glDeleteBuffers(1, &gpu.indexBuffer);
}

// Fills the GL buffers from the mesh, creating them only the first time; a later upload reuses the
// same names with new contents. Each vertex is one interleaved run of floats: position at 0,
// normal at 3, uv at 6 and, for a skinned mesh, four bone indices at 8 and four weights at 12.
// That makes 8 floats (32 bytes) or 16 floats (64 bytes) per vertex.
void GpuResources::upload(const Mesh& mesh, GpuMesh& gpu) {
    const auto& positions = mesh.vertices();
    std::vector<Vector3> computedNormals;
    const std::vector<Vector3>* normals = &mesh.normals();
    // Normals are taken from the mesh only if there is exactly one per vertex; a partial list is
    // replaced as a whole.
    if (normals->size() != positions.size()) {
        computedNormals = normalsFromTriangles(mesh);
        normals = &computedNormals;
    }
    const auto& uv = mesh.uv();
    const auto& bones = mesh.boneWeights();
    gpu.skinned = !bones.empty() && bones.size() == positions.size();
    const std::size_t floatsPerVertex = gpu.skinned ? 16 : 8;
    std::vector<float> interleaved;
    interleaved.reserve(positions.size() * floatsPerVertex);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Vector3& p = positions[i];
        const Vector3& n = (*normals)[i];
        // A uv list may be shorter than the vertex list; the vertices past its end get (0, 0).
        const Vector2 t = i < uv.size() ? uv[i] : Vector2(0.0f, 0.0f);
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
        if (!gpu.skinned) continue;
        const BoneWeight& b = bones[i];
        // The indices travel as floats because the attribute is set up with glVertexAttribPointer
        // as GL_FLOAT, like the rest of the run.
        for (int k = 0; k < 4; ++k) interleaved.push_back(static_cast<float>(b.boneIndex[k]));
        interleaved.insert(interleaved.end(), std::begin(b.weight), std::end(b.weight));
    }
    if (!gpu.vertexArray) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(floatsPerVertex * sizeof(float));
    glEnableVertexAttribArray(shaders::positionLocation);
    glVertexAttribPointer(shaders::positionLocation, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(shaders::normalLocation);
    glVertexAttribPointer(shaders::normalLocation, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(shaders::uvLocation);
    glVertexAttribPointer(shaders::uvLocation, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    // The vertex array may be left from an earlier upload of a skinned mesh. Without the disable,
    // its bone attributes would go on reading at the old stride and offsets from a buffer that no
    // longer holds them.
    for (const unsigned location : {shaders::jointsLocation, shaders::weightsLocation}) {
        if (!gpu.skinned) {
            glDisableVertexAttribArray(location);
            continue;
        }
        glEnableVertexAttribArray(location);
        const std::size_t offset = location == shaders::jointsLocation ? 8 : 12;
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
    }
    // The index buffer binding is part of the vertex array's state, so it is made while the array
    // is bound and the array is unbound afterwards.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    const auto& triangles = mesh.triangles();
    std::vector<GLuint> indices(triangles.begin(), triangles.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(indices.size());
}

// Uploads only when the owner, the version or a missing vertex array calls for it. The pointer
// leads into the map's own entry: adding other meshes does not move it, but a collect() that drops
// this mesh ends it.
const GpuMesh* GpuResources::mesh(const Mesh& mesh) {
    if (mesh.triangles().empty()) return nullptr;
    MeshEntry& entry = meshes_[&mesh];
    if (entry.owner != mesh.handle() || entry.version != mesh.version() || !entry.gpu.vertexArray) {
        entry.owner = mesh.handle();
        entry.version = mesh.version();
        upload(mesh, entry.gpu);
    }
    return &entry.gpu;
}

// Render textures resolve to the colour texture of their framebuffer, and Texture2Ds to an
// uploaded copy. Null and other kinds of texture give white, which leaves a colour multiplied by
// it unchanged.
unsigned GpuResources::texture(const Texture* texture) {
    if (!texture) return white_;
    if (const auto* target = dynamic_cast<const RenderTexture*>(texture))
        return renderTarget(*target).texture;
    const auto* pixels = dynamic_cast<const Texture2D*>(texture);
    if (!pixels) return white_;
    TextureEntry& entry = textures_[texture];
    const bool fresh = entry.owner != texture->handle();
    // A different handle means another asset now sits at this address, so the old GL texture goes
    // and the entry starts over. The size check is made only here, so a refused texture is logged
    // once and then returns white without another upload.
    if (fresh) {
        if (entry.name) glDeleteTextures(1, &entry.name);
        entry = {};
        entry.owner = texture->handle();
        if (texture->width() > maxTextureSize_ || texture->height() > maxTextureSize_) {
            entry.refused = true;
            Log::error(describe(*texture) + " is " + std::to_string(texture->width()) + " x " +
                       std::to_string(texture->height()) + " pixels, more than this device's " +
                       std::to_string(maxTextureSize_) + ": drawn without it");
        }
    }
    if (entry.refused) return white_;
    // `fresh` is tested too, because a new entry's count starts at 0 and could equal that of a
    // texture never updated.
    if (fresh || entry.updateCount != pixels->updateCount()) {
        entry.updateCount = pixels->updateCount();
        if (!entry.name) glGenTextures(1, &entry.name);
        glBindTexture(GL_TEXTURE_2D, entry.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels->width(), pixels->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels->rawData().data());
        // Only trilinear textures get mip levels, and these are generated again after each upload
        // because they derive from the new pixels.
        const bool mipmapped = texture->filterMode() == FilterMode::Trilinear;
        if (mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
        applySampling(*texture, mipmapped);
    }
    return entry.name;
}

// Returns the existing framebuffer while the handle matches; otherwise deletes the old objects and
// builds new ones. Building ends with framebuffer 0 bound, so a caller must bind its target after
// this call, not before.
const GpuRenderTarget& GpuResources::renderTarget(const RenderTexture& target) {
    TargetEntry& entry = targets_[&target];
    if (entry.owner == target.handle() && entry.gpu.framebuffer) return entry.gpu;
    if (entry.gpu.framebuffer) {
        glDeleteFramebuffers(1, &entry.gpu.framebuffer);
        glDeleteTextures(1, &entry.gpu.texture);
        if (entry.gpu.depth) glDeleteRenderbuffers(1, &entry.gpu.depth);
    }
    entry = {};
    entry.owner = target.handle();
    GpuRenderTarget& gpu = entry.gpu;
    // The copy may be smaller than the asset: with a limit of 2048, a target 4096 wide gets 2048.
    // Code that draws into it should take the size from GpuRenderTarget.
    gpu.width = std::min(target.width(), maxTextureSize_);
    gpu.height = std::min(target.height(), maxTextureSize_);
    gpu.texture = makeTexture(gpu.width, gpu.height, nullptr);
    applySampling(target, false);
    glGenFramebuffers(1, &gpu.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.texture, 0);
    // A target with depth 0 gets no depth buffer, and its `depth` name stays 0. A depth of 16 gets
    // 16 bits, and other positive values get 24.
    if (target.depth() > 0) {
        glGenRenderbuffers(1, &gpu.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, gpu.depth);
        glRenderbufferStorage(GL_RENDERBUFFER,
                              target.depth() == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, gpu.width,
                              gpu.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gpu.depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return gpu;
}

// An asset is alive while its handle still points to an object. The map keys may be dangling here,
// so they are not dereferenced; the handle alone decides. Each GL object is deleted before its
// entry is erased, since the entry holds the only record of its name.
void GpuResources::collect() {
    std::erase_if(meshes_, [this](auto& item) {
        if (item.second.owner && item.second.owner->object) return false;
        release(item.second.gpu);
        return true;
    });
    std::erase_if(textures_, [](auto& item) {
        if (item.second.owner && item.second.owner->object) return false;
        if (item.second.name) glDeleteTextures(1, &item.second.name);
        return true;
    });
    std::erase_if(targets_, [](auto& item) {
        if (item.second.owner && item.second.owner->object) return false;
        glDeleteFramebuffers(1, &item.second.gpu.framebuffer);
        glDeleteTextures(1, &item.second.gpu.texture);
        if (item.second.gpu.depth) glDeleteRenderbuffers(1, &item.second.gpu.depth);
        return true;
    });
}

}  // namespace arbook::engine
