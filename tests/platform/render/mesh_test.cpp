/*
 * Checks the built-in shapes against a table of expected counts and sizes, then checks the rules a
 * Mesh enforces on data set by hand. The table drives the tests of counts, facing and lookup by
 * name, so a new shape gets those checks from one new row. The geometric tests go back to the
 * vertices themselves, measuring winding, radius and recalculated normals. The remaining tests
 * build a Mesh step by step, where order matters: vertices come first, because normals, texture
 * coordinates and triangle indices are checked against them.
 */
#include "platform/render/mesh.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/reflection.hpp"

namespace arbook::engine {
namespace {

// Expected figures for one shape. The triangles field counts whole triangles, a third of the
// length of the mesh's index list.
struct PrimitiveCase {
    PrimitiveType type;
    const char* name;
    int vertices;
    int triangles;
    Vector3 size;
};

// The products show how the grids are built. A sphere has 25 columns by 17 rows, hence 24 by 16
// cells; the cells touching a pole give one triangle instead of two, so 24 * (14 * 2 + 2) = 24 * 2
// * 15 = 720. The plane's 11 by 11 points make 100 cells of two triangles each.
const PrimitiveCase primitives[] = {
    {PrimitiveType::Cube, "Cube", 24, 12, {1, 1, 1}},
    {PrimitiveType::Sphere, "Sphere", 25 * 17, 24 * 2 * 15, {1, 1, 1}},
    {PrimitiveType::Capsule, "Capsule", 25 * 18, 24 * 2 * 16, {1, 2, 1}},
    {PrimitiveType::Cylinder, "Cylinder", 25 * 2 + 2 * 25, 24 * 2 + 2 * 24, {1, 2, 1}},
    {PrimitiveType::Plane, "Plane", 11 * 11, 200, {10, 0, 10}},
    {PrimitiveType::Quad, "Quad", 4, 2, {1, 1, 0}},
};

// The label is passed in because a failure inside this helper would otherwise not tell which shape
// or vertex was being compared.
void expectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
}

TEST(MeshPrimitive, SizesCountsAndBounds) {
    for (const PrimitiveCase& c : primitives) {
        auto mesh = Mesh::primitive(c.type);
        ASSERT_TRUE(mesh) << c.name;
        EXPECT_EQ(mesh->name(), c.name);
        EXPECT_EQ(mesh->vertexCount(), c.vertices) << c.name;
        EXPECT_EQ(static_cast<int>(mesh->triangles().size()), 3 * c.triangles) << c.name;
        EXPECT_EQ(mesh->normals().size(), mesh->vertices().size()) << c.name;
        EXPECT_EQ(mesh->uv().size(), mesh->vertices().size()) << c.name;
        expectNear(mesh->bounds().center, Vector3::zero(), std::string(c.name) + " centre");
        expectNear(mesh->bounds().size, c.size, std::string(c.name) + " size");
    }
}

// Every triangle has an area and winds clockwise seen from the side its
// vertex normals point to; normals are unit length and texture coordinates
// stay in [0, 1].
TEST(MeshPrimitive, TrianglesFaceAlongTheirNormals) {
    for (const PrimitiveCase& c : primitives) {
        auto mesh = Mesh::primitive(c.type);
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& t = mesh->triangles();
        for (std::size_t i = 0; i < t.size(); i += 3) {
            // The cross product of two edges points along the face and is twice the triangle's
            // area long, so a collapsed triangle shows up as a length near zero.
            const Vector3 face = Vector3::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            ASSERT_GT(face.magnitude(), 1e-6f) << c.name << " triangle " << i / 3 << " has no area";
            // Only the sign matters, so the three vertex normals are summed without normalising.
            // On round shapes they differ from corner to corner, and the sum stands for their
            // average direction.
            ASSERT_GT(Vector3::dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]), 0.0f)
                << c.name << " triangle " << i / 3 << " faces inwards";
        }
        for (const Vector3& normal : n) ASSERT_NEAR(normal.magnitude(), 1.0f, 1e-5f) << c.name;
        for (const Vector2& uv : mesh->uv()) {
            ASSERT_TRUE(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f) << c.name;
        }
    }
}

TEST(MeshPrimitive, RoundShapesHaveTheirRadius) {
    for (const Vector3& p : Mesh::primitive(PrimitiveType::Sphere)->vertices())
        ASSERT_NEAR(p.magnitude(), 0.5f, 1e-6f);
    // Every capsule point is 0.5 from the segment between its cap centres.
    for (const Vector3& p : Mesh::primitive(PrimitiveType::Capsule)->vertices()) {
        // Clamping the height gives the nearest point on the segment. The top point (0, 1, 0) maps
        // to (0, 0.5, 0), which is 0.5 away; a point on the straight side maps to its own height.
        const Vector3 axis(0.0f, std::clamp(p.y, -0.5f, 0.5f), 0.0f);
        ASSERT_NEAR((p - axis).magnitude(), 0.5f, 1e-6f);
    }
    for (const Vector3& p : Mesh::primitive(PrimitiveType::Cylinder)->vertices()) {
        const float radius = std::hypot(p.x, p.z);
        // A cylinder vertex lies either on a rim or exactly on the axis, in the middle of a cap.
        ASSERT_TRUE(std::abs(radius - 0.5f) < 1e-6f || radius == 0.0f) << radius;
        ASSERT_EQ(std::abs(p.y), 1.0f);
    }
}

// Recalculating can only reproduce these normals if no vertex is shared between faces that point
// in different directions. That is why the cube needs 24 vertices, four for each side, rather than
// eight.
TEST(MeshPrimitive, FlatShapesKeepTheirNormalsWhenRecalculated) {
    for (PrimitiveType type : {PrimitiveType::Cube, PrimitiveType::Plane, PrimitiveType::Quad}) {
        auto shared = Mesh::primitive(type);
        Mesh copy;
        copy.setVertices(shared->vertices());
        copy.setTriangles(shared->triangles());
        copy.recalculateNormals();
        ASSERT_EQ(copy.normals().size(), shared->normals().size());
        for (std::size_t i = 0; i < copy.normals().size(); ++i)
            expectNear(copy.normals()[i], shared->normals()[i],
                       shared->name() + " vertex " + std::to_string(i));
    }
    EXPECT_EQ(Mesh::primitive(PrimitiveType::Quad)->normals()[0], Vector3::back())
        << "the quad faces the camera";
}

TEST(MeshPrimitive, SharedAndFoundByName) {
    // This compares the returned pointers, not the contents: asking twice must give the very same
    // mesh.
    EXPECT_EQ(Mesh::primitive(PrimitiveType::Cube), Mesh::primitive(PrimitiveType::Cube));
    for (const PrimitiveCase& c : primitives)
        EXPECT_EQ(builtinMesh(c.name), Mesh::primitive(c.type)) << c.name;
    // Lookup is exact: case, a trailing space and a prefix all count, and an unknown name gives
    // null instead of a substitute shape.
    for (const char* unknown : {"cube", "", "builtin:Cube", "Cube ", "Torus"})
        EXPECT_EQ(builtinMesh(unknown), nullptr) << unknown;
}

TEST(Mesh, SettingVerticesRecalculatesBounds) {
    Mesh mesh;
    EXPECT_EQ(mesh.bounds(), Bounds{});
    // The extremes are (-1, 0, 3) and (3, 2, 5), so the centre is their midpoint (1, 1, 4) and the
    // size is their difference (4, 2, 2).
    mesh.setVertices({{1, 2, 3}, {-1, 0, 5}, {3, 2, 4}});
    EXPECT_EQ(mesh.bounds().center, Vector3(1, 1, 4));
    EXPECT_EQ(mesh.bounds().size, Vector3(4, 2, 2));
    EXPECT_EQ(mesh.bounds().min(), Vector3(-1, 0, 3));
    EXPECT_EQ(mesh.bounds().max(), Vector3(3, 2, 5));
    mesh.clear();
    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_EQ(mesh.bounds(), Bounds{});
}

TEST(Mesh, RefusesDataThatDoesNotFit) {
    Mesh mesh;
    mesh.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh.setNormals(std::vector<Vector3>(4, Vector3::back()));
    mesh.setUv(std::vector<Vector2>(4));
    // The triangle uses the last vertex, 3, so that taking one vertex away later leaves it
    // pointing at nothing.
    mesh.setTriangles({0, 3, 1});

    // In turn: a length that is no multiple of three, an index equal to the vertex count, and a
    // negative index.
    EXPECT_THROW(mesh.setTriangles({0, 1}), std::invalid_argument);
    EXPECT_THROW(mesh.setTriangles({0, 1, 4}), std::invalid_argument);
    EXPECT_THROW(mesh.setTriangles({0, -1, 2}), std::invalid_argument);
    EXPECT_THROW(mesh.setNormals(std::vector<Vector3>(3)), std::invalid_argument);
    EXPECT_THROW(mesh.setUv(std::vector<Vector2>(5)), std::invalid_argument);
    EXPECT_THROW(mesh.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), std::invalid_argument)
        << "the triangles use vertex 3";
    EXPECT_EQ(mesh.vertexCount(), 4) << "refused calls change nothing";
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 3, 1}));
    EXPECT_EQ(mesh.normals().size(), 4u);

    // Growing to five vertices is accepted because index 3 still exists, so the triangles stay.
    // Normals and texture coordinates hold one entry per vertex and are dropped, so they must be
    // set again after the vertices.
    mesh.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}});
    EXPECT_TRUE(mesh.normals().empty()) << "normals for other vertices no longer fit";
    EXPECT_TRUE(mesh.uv().empty());
    EXPECT_EQ(mesh.triangles().size(), 3u);
}

TEST(Mesh, IsRegistered) {
    const TypeInfo* type = TypeRegistry::instance().findByName("Mesh");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->isA(TypeRegistry::instance().find<Asset>()));
    EXPECT_EQ(type->findField("vertexCount")->get(Mesh::primitive(PrimitiveType::Quad).get()), Value(4));
    EXPECT_EQ(type->findField("name")->get(Mesh::primitive(PrimitiveType::Quad).get()), Value("Quad"));
}

}  // namespace
}  // namespace arbook::engine
