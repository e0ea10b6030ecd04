/*
 * Generates the built-in shapes and keeps a mesh's lists consistent with one another. A shape
 * function fills a MeshBuilder, and build() passes the lists to a new Mesh through its setters.
 * Mesh::primitive() makes a shape on first request and keeps it in a table behind a mutex;
 * builtinMesh() reaches the same table by name. The setters check normals, uv, bone weights and
 * triangle indices against the current vertices, so vertices must be set first.
 */
#include "platform/render/mesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/reflection.hpp"

namespace arbook::engine {

namespace {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

// Collects the lists of one mesh; build() moves them out, so a builder serves once. Only add()
// appends to the three vertex lists, which keeps them equally long, as Mesh's setters demand.
class MeshBuilder {
public:
    int add(const MeshVertex& vertex) {
        vertices_.push_back(vertex.position);
        normals_.push_back(vertex.normal);
        uv_.push_back(vertex.uv);
        return static_cast<int>(vertices_.size()) - 1;
    }

    // Triangles at a pole, where several corners sit on one point, are left out.
    void triangle(int a, int b, int c) {
        const Vector3 &pa = vertices_[a], &pb = vertices_[b], &pc = vertices_[c];
        // Compares positions, not indices, because corners at a pole have separate indices on one
        // point. In a sphere's bottom row p00 equals p10, so each cell there keeps one triangle of
        // two.
        if (pa == pb || pb == pc || pc == pa) return;
        triangles_.insert(triangles_.end(), {a, b, c});
    }

    // (columns + 1) x (rows + 1) vertices from vertexAt(column, row). Cells
    // face away from cross(column direction, row direction).
    template <class VertexAt>
    void grid(int columns, int rows, VertexAt vertexAt) {
        // Counting from the vertices already present lets several grids share a builder: the
        // cube's faces start at 0, 4, 8, 12, 16 and 20.
        const int first = static_cast<int>(vertices_.size());
        for (int row = 0; row <= rows; ++row)
            for (int column = 0; column <= columns; ++column) add(vertexAt(column, row));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                // A row holds columns + 1 vertices. With 24 columns and first = 0, the cell at row
                // 1, column 2 has p00 = 27, p10 = 28, p01 = 52 and p11 = 53.
                const int p00 = first + row * (columns + 1) + column;
                const int p10 = p00 + 1;
                const int p01 = p00 + columns + 1;
                const int p11 = p01 + 1;
                // Both triangles share the diagonal p00 to p11 and wind the same way; swapping two
                // corners of one would turn it to face backwards.
                triangle(p00, p11, p10);
                triangle(p11, p00, p01);
            }
    }

    // A square face: centre ± u ± v, facing away from cross(u, v).
    void face(const Vector3& centre, const Vector3& u, const Vector3& v, const Vector3& normal) {
        // 2 * i - 1 turns 0 and 1 into -1 and +1, so uv (0, 0) lies at centre - u - v. The normal
        // is stored as given, so the order of u and v has to agree with it.
        grid(1, 1, [&](int i, int j) {
            return MeshVertex{centre + u * static_cast<float>(2 * i - 1) + v * static_cast<float>(2 * j - 1),
                              normal,
                              {static_cast<float>(i), static_cast<float>(j)}};
        });
    }

    std::shared_ptr<Mesh> build(std::string name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->setName(std::move(name));
        // Vertices go first: the setters below check against the vertex count and would throw on a
        // mesh that has none yet.
        mesh->setVertices(std::move(vertices_));
        mesh->setNormals(std::move(normals_));
        mesh->setUv(std::move(uv_));
        mesh->setTriangles(std::move(triangles_));
        return mesh;
    }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<int> triangles_;
};

constexpr int roundSegments = 24;
constexpr int sphereBands = 16;
constexpr int capBands = 8;
constexpr double pi = std::numbers::pi;

// The point of the unit sphere at polar angle theta from +y and azimuth
// step `column` of roundSegments, measured from +x towards +z. The poles
// and the seam come out exact, so the triangles that meet there are seen to.
Vector3 onUnitSphere(double theta, int column, bool pole) {
    // The remainder sends column 24 back to column 0, so both sides of the seam get identical
    // positions.
    const double phi = 2.0 * pi * (column % roundSegments) / roundSegments;
    // sin(pi) comes out near 1.2e-16 rather than 0; without the forced zero the corners at the
    // bottom pole would lie slightly apart.
    const double s = pole ? 0.0 : std::sin(theta);
    return {static_cast<float>(s * std::cos(phi)), static_cast<float>(std::cos(theta)),
            static_cast<float>(s * std::sin(phi))};
}

std::shared_ptr<Mesh> makeCube() {
    MeshBuilder b;
    const float h = 0.5f;
    // Each u, v pair has cross(u, v) pointing into the cube. Here x cross y is +z, so the face
    // looks along -z, as its normal says.
    b.face({0, 0, -h}, {h, 0, 0}, {0, h, 0}, Vector3::back());
    b.face({0, 0, h}, {-h, 0, 0}, {0, h, 0}, Vector3::forward());
    b.face({h, 0, 0}, {0, 0, h}, {0, h, 0}, Vector3::right());
    b.face({-h, 0, 0}, {0, 0, -h}, {0, h, 0}, Vector3::left());
    b.face({0, h, 0}, {h, 0, 0}, {0, 0, h}, Vector3::up());
    b.face({0, -h, 0}, {h, 0, 0}, {0, 0, -h}, Vector3::down());
    return b.build("Cube");
}

std::shared_ptr<Mesh> makeSphere() {
    MeshBuilder b;
    b.grid(roundSegments, sphereBands, [](int column, int row) {
        // Rows climb from the bottom: row 0 gives pi, row 8 the equator at pi / 2 and row 16 gives
        // 0.
        const double theta = pi * (1.0 - static_cast<double>(row) / sphereBands);
        const Vector3 n = onUnitSphere(theta, column, row == 0 || row == sphereBands);
        return MeshVertex{
            n * 0.5f, n, {static_cast<float>(column) / roundSegments, static_cast<float>(row) / sphereBands}};
    });
    return b.build("Sphere");
}

std::shared_ptr<Mesh> makeCapsule() {
    MeshBuilder b;
    // Two hemispheres 1 apart; the band between their equators is the side.
    b.grid(roundSegments, 2 * capBands + 1, [](int column, int row) {
        // Rows 0 to 8 form the lower hemisphere and 9 to 17 the upper. Rows 8 and 9 both have
        // theta = pi / 2 but sit at y = -0.5 and y = 0.5.
        const bool top = row > capBands;
        const int step = top ? row - capBands - 1 : row;
        const double theta = (top ? 0.5 * pi : pi) - 0.5 * pi * step / capBands;
        const bool pole = (!top && step == 0) || (top && step == capBands);
        const Vector3 n = onUnitSphere(theta, column, pole);
        const Vector3 p = n * 0.5f + Vector3(0.0f, top ? 0.5f : -0.5f, 0.0f);
        return MeshVertex{p, n, {static_cast<float>(column) / roundSegments, (p.y + 1.0f) * 0.5f}};
    });
    return b.build("Capsule");
}

std::shared_ptr<Mesh> makeCylinder() {
    MeshBuilder b;
    b.grid(roundSegments, 1, [](int column, int row) {
        const Vector3 n = onUnitSphere(0.5 * pi, column, false);
        // cos(pi / 2) is not exactly 0 in floating point, so y is set to 0 to keep the side normal
        // level.
        const Vector3 side(n.x, 0.0f, n.z);
        return MeshVertex{side * 0.5f + Vector3(0.0f, row == 0 ? -1.0f : 1.0f, 0.0f),
                          side,
                          {static_cast<float>(column) / roundSegments, static_cast<float>(row)}};
    });
    // The caps need vertices of their own: a rim vertex shared with the side could hold only one
    // of the two normals.
    for (const float y : {1.0f, -1.0f}) {
        const Vector3 normal(0.0f, y, 0.0f);
        const int centre = b.add({{0.0f, y, 0.0f}, normal, {0.5f, 0.5f}});
        for (int column = 0; column < roundSegments; ++column) {
            const Vector3 n = onUnitSphere(0.5 * pi, column, false);
            b.add({{n.x * 0.5f, y, n.z * 0.5f}, normal, {0.5f + n.x * 0.5f, 0.5f + n.z * 0.5f}});
        }
        for (int column = 0; column < roundSegments; ++column) {
            const int here = centre + 1 + column;
            // The ring has no duplicate seam vertex, so after column 23 the remainder leads back
            // to centre + 1.
            const int next = centre + 1 + (column + 1) % roundSegments;
            // Azimuth runs from +x towards +z, and cross(+z, +x) is +y, so the top cap takes next
            // before here and the bottom cap the reverse.
            if (y > 0)
                b.triangle(centre, next, here);
            else
                b.triangle(centre, here, next);
        }
    }
    return b.build("Cylinder");
}

std::shared_ptr<Mesh> makePlane() {
    MeshBuilder b;
    constexpr int cells = 10;
    b.grid(cells, cells, [](int column, int row) {
        return MeshVertex{{static_cast<float>(column) - 5.0f, 0.0f, static_cast<float>(row) - 5.0f},
                          Vector3::up(),
                          {static_cast<float>(column) / cells, static_cast<float>(row) / cells}};
    });
    return b.build("Plane");
}

std::shared_ptr<Mesh> makeQuad() {
    MeshBuilder b;
    b.face(Vector3::zero(), {0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, Vector3::back());
    return b.build("Quad");
}

// The length of this table also sizes the cache in Mesh::primitive(), so a new PrimitiveType needs
// an entry here and a case there.
constexpr std::array<std::pair<std::string_view, PrimitiveType>, 6> primitiveNames = {{
    {"Sphere", PrimitiveType::Sphere},
    {"Capsule", PrimitiveType::Capsule},
    {"Cylinder", PrimitiveType::Cylinder},
    {"Cube", PrimitiveType::Cube},
    {"Plane", PrimitiveType::Plane},
    {"Quad", PrimitiveType::Quad},
}};

}  // namespace

void Mesh::setVertices(std::vector<Vector3> vertices) {
    ++version_;
    const auto highest = std::max_element(triangles_.begin(), triangles_.end());
    // With no triangles there is no highest index and any count passes; a highest index of 7 needs
    // at least 8 vertices. The cast holds because setTriangles() lets no negative index in.
    if (highest != triangles_.end() && static_cast<std::size_t>(*highest) >= vertices.size())
        throw std::invalid_argument("the mesh's triangles use vertex " + std::to_string(*highest) +
                                    ", but only " + std::to_string(vertices.size()) + " vertices were given");
    // With an unchanged count the old normals stay, so a caller that moves vertices may need
    // recalculateNormals() afterwards.
    if (vertices.size() != vertices_.size()) {
        normals_.clear();
        uv_.clear();
        boneWeights_.clear();
    }
    vertices_ = std::move(vertices);
    recalculateBounds();
}

void Mesh::setNormals(std::vector<Vector3> normals) {
    ++version_;
    if (!normals.empty() && normals.size() != vertices_.size())
        throw std::invalid_argument("a mesh needs one normal per vertex (" +
                                    std::to_string(vertices_.size()) + "), got " +
                                    std::to_string(normals.size()));
    normals_ = std::move(normals);
}

void Mesh::setBoneWeights(std::vector<BoneWeight> weights) {
    if (!weights.empty() && weights.size() != vertices_.size())
        throw std::invalid_argument("a skinned mesh needs one bone weight per vertex (" +
                                    std::to_string(vertices_.size()) + "), got " +
                                    std::to_string(weights.size()));
    boneWeights_ = std::move(weights);
}

void Mesh::setUv(std::vector<Vector2> uv) {
    ++version_;
    if (!uv.empty() && uv.size() != vertices_.size())
        throw std::invalid_argument("a mesh needs one texture coordinate per vertex (" +
                                    std::to_string(vertices_.size()) + "), got " + std::to_string(uv.size()));
    uv_ = std::move(uv);
}

void Mesh::setTriangles(std::vector<int> triangles) {
    ++version_;
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument("a mesh's triangle list needs 3 indices per triangle, got " +
                                    std::to_string(triangles.size()));
    // The whole list is checked before it replaces the old one, so a rejected list leaves the
    // previous triangles in place.
    for (const int index : triangles)
        if (index < 0 || index >= vertexCount())
            throw std::invalid_argument("triangle index " + std::to_string(index) +
                                        " is outside the mesh's " + std::to_string(vertexCount()) +
                                        " vertices");
    triangles_ = std::move(triangles);
}

void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from a real vertex, since starting from zero would stretch the box to the origin for
    // a mesh that lies away from it.
    Vector3 low = vertices_.front();
    Vector3 high = low;
    for (const Vector3& v : vertices_) {
        low = Vector3::min(low, v);
        high = Vector3::max(high, v);
    }
    bounds_ = {(low + high) * 0.5f, high - low};
}

void Mesh::recalculateNormals() {
    ++version_;
    std::vector<Vector3> sums(vertices_.size());
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Its length is twice the triangle's area, which gives the weighting.
        const Vector3 faceNormal = Vector3::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // Sums stay unnormalised until the end, so a triangle of area 3 pulls three times as hard
        // as one of area 1. Only equal indices blend: vertices duplicated along a seam or edge
        // keep separate normals.
        sums[a] += faceNormal;
        sums[b] += faceNormal;
        sums[c] += faceNormal;
    }
    for (Vector3& n : sums) n = n.normalized();
    normals_ = std::move(sums);
}

// Empties the lists directly, because setVertices() with an empty list would throw while triangles
// still refer to vertices.
void Mesh::clear() {
    ++version_;
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    triangles_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    bounds_ = {};
}

std::shared_ptr<Mesh> Mesh::primitive(PrimitiveType type) {
    static std::mutex mutex;
    static std::array<std::shared_ptr<Mesh>, primitiveNames.size()> made;
    // Held while a shape is built, so two threads asking for the same one get the same mesh. It
    // guards the table, not later changes to a mesh.
    std::lock_guard lock(mutex);
    // A reference into the table, so the assignments below fill the cache. The enum value serves
    // as the index, which relies on PrimitiveType counting up from 0.
    auto& mesh = made[static_cast<std::size_t>(type)];
    if (!mesh) {
        switch (type) {
            case PrimitiveType::Sphere:
                mesh = makeSphere();
                break;
            case PrimitiveType::Capsule:
                mesh = makeCapsule();
                break;
            case PrimitiveType::Cylinder:
                mesh = makeCylinder();
                break;
            case PrimitiveType::Cube:
                mesh = makeCube();
                break;
            case PrimitiveType::Plane:
                mesh = makePlane();
                break;
            case PrimitiveType::Quad:
                mesh = makeQuad();
                break;
        }
    }
    return mesh;
}

std::shared_ptr<Mesh> builtinMesh(std::string_view name) {
    // Names match exactly, case included, so "cube" finds nothing and no mesh is built for it.
    for (const auto& [known, type] : primitiveNames)
        if (known == name) return Mesh::primitive(type);
    return nullptr;
}

}  // namespace arbook::engine

// Reflection has its own list of names, so a new shape goes both here and in primitiveNames.
ARBOOK_ENUM(arbook::engine::PrimitiveType, "PrimitiveType",
            {{"Sphere", arbook::engine::PrimitiveType::Sphere},
             {"Capsule", arbook::engine::PrimitiveType::Capsule},
             {"Cylinder", arbook::engine::PrimitiveType::Cylinder},
             {"Cube", arbook::engine::PrimitiveType::Cube},
             {"Plane", arbook::engine::PrimitiveType::Plane},
             {"Quad", arbook::engine::PrimitiveType::Quad}});

ARBOOK_REGISTER(arbook::engine::Mesh) {
    t.object().base<arbook::engine::Asset>().property("vertexCount", &arbook::engine::Mesh::vertexCount);
}
