/*
 * Builds one engine mesh from one glTF primitive, passing vertex data through flat float lists on
 * the way. Positions and indices are read first, because the vertex count they settle is what each
 * later attribute is measured against. The triangle mode then decides how indices become corner
 * triples. Vertices and triangles go into the mesh before normals, texture coordinates and bone
 * weights. A step that fails fills `error` with the place and returns null, dropping the
 * half-built mesh.
 */
#include "platform/model/gltf_mesh.hpp"

#include <vector>

#include "platform/core/math/vector2.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/model/gltf_accessor.hpp"
#include "platform/render/mesh.hpp"

namespace arbook::engine {
namespace {

// The accessor of an attribute, or -1.
int attribute(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

}  // namespace

// Both indices must be in range, as they are used unchecked; ModelBuilder tests or counts them
// before it calls. The bind poses of a skinned mesh are not set here but by
// ModelBuilder::bindSkins, which knows the skin.
std::shared_ptr<Mesh> convertPrimitive(const tinygltf::Model& model, int meshIndex, int primitiveIndex,
                                       std::string& error) {
    const tinygltf::Mesh& source = model.meshes[static_cast<std::size_t>(meshIndex)];
    const tinygltf::Primitive& p = source.primitives[static_cast<std::size_t>(primitiveIndex)];
    const std::string place =
        "meshes[" + std::to_string(meshIndex) + "].primitives[" + std::to_string(primitiveIndex) + "]";
    // `why` may be `error` itself: the right side is put together in full before the assignment,
    // so the reader's text ends up behind the place.
    const auto fail = [&](const std::string& where, const std::string& why) {
        error = place + where + ": " + why;
        return nullptr;
    };
    const int positionAccessor = attribute(p, "POSITION");
    if (positionAccessor < 0) return fail(".attributes", "a primitive needs POSITION");
    std::vector<float> positions;
    if (!readAccessorFloats(model, positionAccessor, 3, positions, error))
        return fail(".attributes.POSITION", error);
    const std::size_t vertexCount = positions.size() / 3;

    std::vector<std::uint32_t> indices;
    if (p.indices >= 0) {
        if (!readAccessorIndices(model, p.indices, indices, error)) return fail(".indices", error);
        // With 4 vertices, index 3 passes and index 4 is refused, so later steps can take each
        // corner as a valid vertex number.
        for (std::size_t i = 0; i < indices.size(); ++i)
            if (indices[i] >= vertexCount)
                return fail(".indices", "index " + std::to_string(indices[i]) + " (at " + std::to_string(i) +
                                            ") is past the " + std::to_string(vertexCount) + " vertices");
    } else {
        // Without an index list the vertices are used in file order, as if the list were 0, 1, 2
        // and so on.
        indices.resize(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i) indices[i] = static_cast<std::uint32_t>(i);
    }

    // Corners of each triangle in glTF order (counter-clockwise from the front).
    std::vector<std::uint32_t> corners;
    // A negative mode counts as not given and falls back to triangles, glTF's default.
    const int mode = p.mode < 0 ? TINYGLTF_MODE_TRIANGLES : p.mode;
    if (mode == TINYGLTF_MODE_TRIANGLES) {
        if (indices.size() % 3 != 0)
            return fail(".indices", std::to_string(indices.size()) + " indices do not make whole triangles");
        corners = std::move(indices);
    } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP || mode == TINYGLTF_MODE_TRIANGLE_FAN) {
        // Each index from the third on closes one triangle, so n indices give n - 2, and fewer
        // than three give none. In a strip every second triangle has its first two corners swapped
        // to keep one winding: indices 0, 1, 2, 3 give (0, 1, 2) and (2, 1, 3).
        for (std::size_t i = 2; i < indices.size(); ++i) {
            if (mode == TINYGLTF_MODE_TRIANGLE_FAN)
                corners.insert(corners.end(), {indices[0], indices[i - 1], indices[i]});
            else if (i % 2 == 0)
                corners.insert(corners.end(), {indices[i - 2], indices[i - 1], indices[i]});
            else
                corners.insert(corners.end(), {indices[i - 1], indices[i - 2], indices[i]});
        }
    } else {
        return fail(".mode", "points and lines are not drawn (mode " + std::to_string(mode) + ")");
    }

    std::vector<Vector3> vertices(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i)
        vertices[i] = {-positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
    std::vector<int> triangles(corners.size());
    for (std::size_t t = 0; t < corners.size(); t += 3) {
        // The first corner stays and the other two swap, so (0, 1, 2) is stored as (0, 2, 1).
        triangles[t] = static_cast<int>(corners[t]);
        triangles[t + 1] = static_cast<int>(corners[t + 2]);
        triangles[t + 2] = static_cast<int>(corners[t + 1]);
    }

    auto mesh = std::make_shared<Mesh>();
    mesh->setName(source.name.empty() ? "mesh " + std::to_string(meshIndex) : source.name);
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles(std::move(triangles));

    // Stops an attribute with too few or too many elements before the loops below index it by
    // vertex.
    const auto sameCount = [&](const char* name, const std::vector<float>& values, std::size_t width) {
        if (values.size() / width == vertexCount) return true;
        error = place + ".attributes." + name + ": " + std::to_string(values.size() / width) +
                " elements for " + std::to_string(vertexCount) + " vertices";
        return false;
    };
    if (const int normalAccessor = attribute(p, "NORMAL"); normalAccessor >= 0) {
        std::vector<float> n;
        if (!readAccessorFloats(model, normalAccessor, 3, n, error)) return fail(".attributes.NORMAL", error);
        if (!sameCount("NORMAL", n, 3)) return nullptr;
        std::vector<Vector3> normals(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i) normals[i] = {-n[i * 3], n[i * 3 + 1], n[i * 3 + 2]};
        mesh->setNormals(std::move(normals));
    } else {
        // Needs the vertices and triangles set above, since the normals are worked out from them.
        mesh->recalculateNormals();
    }
    if (const int uvAccessor = attribute(p, "TEXCOORD_0"); uvAccessor >= 0) {
        std::vector<float> t;
        if (!readAccessorFloats(model, uvAccessor, 2, t, error)) return fail(".attributes.TEXCOORD_0", error);
        if (!sameCount("TEXCOORD_0", t, 2)) return nullptr;
        std::vector<Vector2> uv(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i) uv[i] = {t[i * 2], 1.0f - t[i * 2 + 1]};
        mesh->setUv(std::move(uv));
    }
    const int jointAccessor = attribute(p, "JOINTS_0"), weightAccessor = attribute(p, "WEIGHTS_0");
    // A joint number means nothing without its weight, nor a weight without its joint, so one
    // alone is an error.
    if ((jointAccessor >= 0) != (weightAccessor >= 0))
        return fail(".attributes", "JOINTS_0 and WEIGHTS_0 go together");
    if (jointAccessor >= 0) {
        std::vector<float> joints, weights;
        if (!readAccessorFloats(model, jointAccessor, 4, joints, error, true))
            return fail(".attributes.JOINTS_0", error);
        if (!readAccessorFloats(model, weightAccessor, 4, weights, error))
            return fail(".attributes.WEIGHTS_0", error);
        if (!sameCount("JOINTS_0", joints, 4) || !sameCount("WEIGHTS_0", weights, 4)) return nullptr;
        std::vector<BoneWeight> bones(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i) {
            // The sum of this vertex's four weights: 2, 1, 1, 0 add up to 4 and are stored as 0.5,
            // 0.25, 0.25, 0.
            float total = 0.0f;
            for (std::size_t k = 0; k < 4; ++k) {
                const float joint = joints[i * 4 + k], weight = weights[i * 4 + k];
                // Tested before the cast to int. Whether the joint exists in the skin is tested
                // later in bindSkins, as the skin is not known here.
                if (joint < 0.0f || joint > 65535.0f || weight < 0.0f)
                    return fail(".attributes",
                                "vertex " + std::to_string(i) + " has a joint or weight out of range");
                bones[i].boneIndex[k] = static_cast<int>(joint);
                bones[i].weight[k] = weight;
                total += weight;
            }
            // Weights are meant to add up to 1; scale them so they do.
            for (float& w : bones[i].weight) w = total > 0.0f ? w / total : 0.0f;
            // A vertex with no weight at all follows its first joint fully, so its weights still
            // add up to 1.
            if (total <= 0.0f) bones[i].weight[0] = 1.0f;
        }
        mesh->setBoneWeights(std::move(bones));
    }
    return mesh;
}

}  // namespace arbook::engine
