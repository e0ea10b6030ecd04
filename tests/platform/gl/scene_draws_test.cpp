// Which opaque draws go out together as one instanced call: the same mesh
// and the same look, a rotation and one scale (the instance matrix carries
// the normals), not skinned. Worked out on the CPU, so no GL is needed.
#include "platform/gl/scene_draws.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/game_object.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/world.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/renderer.hpp"

namespace arbook::engine {
namespace {

MeshDraw drawOf(const Mesh& mesh, const Color& color, const Matrix4x4& model) {
    MeshDraw draw;
    draw.mesh = &mesh;
    draw.look = defaultLook();
    draw.look.color = color;
    draw.model = model;
    return draw;
}

Matrix4x4 at(float x, float scale = 1.0f) {
    return Matrix4x4::trs({x, 0, 0}, Quaternion::euler(0, 30, 0), Vector3(scale, scale, scale));
}

TEST(OpaqueBatches, DrawsOfOneMeshAndLookGoTogetherInTheOrderOfTheirNearest) {
    auto cube = std::make_shared<Mesh>(), sphere = std::make_shared<Mesh>();
    const Color red(1, 0, 0), blue(0, 0, 1);
    World world;
    auto& skin = GameObject::create("Skin").addComponent<SkinnedMeshRenderer>();
    SceneDraws draws;
    draws.opaque = {
        drawOf(*sphere, red, at(0)),                                                       // 0: alone
        drawOf(*cube, red, at(1)),                                                         // 1: batch
        drawOf(*cube, blue, at(2)),                                                        // 2: batch
        drawOf(*cube, red, at(3, 2.0f)),                                                   // 3: batch
        drawOf(*cube, red, Matrix4x4::trs({4, 0, 0}, Quaternion::identity(), {1, 2, 1})),  // 4: stretched
        drawOf(*cube, blue, at(5)),                                                        // 5: batch
        drawOf(*cube, red, at(6)),                                                         // 6: skinned
        drawOf(*cube, red, at(7)),                                                         // 7: batch
    };
    draws.opaque[6].skin = &skin;
    batchOpaqueDraws(draws);

    EXPECT_EQ(draws.singles, (std::vector<std::size_t>{0, 4, 6}));
    ASSERT_EQ(draws.batchCount, 2u);
    EXPECT_EQ(draws.batches[0].first, 1u);
    ASSERT_EQ(draws.batches[0].matrices.size(), 3u);
    EXPECT_EQ(draws.batches[0].matrices[1], draws.opaque[3].model);
    EXPECT_EQ(draws.batches[0].matrices[2], draws.opaque[7].model);
    EXPECT_EQ(draws.batches[1].first, 2u);
    EXPECT_EQ(draws.batches[1].matrices.size(), 2u);

    // Next frame, fewer draws: the batches' storage stays, the count follows.
    draws.clear();
    draws.opaque = {drawOf(*cube, red, at(0)), drawOf(*cube, blue, at(1))};
    batchOpaqueDraws(draws);
    EXPECT_EQ(draws.batchCount, 0u);
    EXPECT_EQ(draws.singles, (std::vector<std::size_t>{0, 1}));
}

}  // namespace
}  // namespace arbook::engine
