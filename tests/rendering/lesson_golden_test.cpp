// Golden pictures of what needs the app's types: a lesson behaviour and a
// glTF model (the model module's loader), drawn offscreen like the engine's
// golden tests (platform/gl/golden_image.hpp).
#include <gtest/gtest.h>

#include "lessons/DissolveObject.hpp"
#include "platform/core/game_object.hpp"
#include "platform/gl/golden_image.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/template_copy.hpp"

namespace arbook::engine {
namespace {

using testing::addCamera;
using testing::addMesh;
using testing::colored;
using testing::compareWithGolden;
using testing::GoldenScene;
using testing::pixelAt;

TEST(Golden, ADissolvingLessonObjectAtTwoTimes) {
    GoldenScene scene;
    ARBOOK_NEED_GL(scene);
    addCamera({0, 0.5f, -3}, {8, 0, 0}, Color(0.1f, 0.12f, 0.1f));
    MeshRenderer& vase = addMesh("Vase", PrimitiveType::Capsule, colored(Color(0.8f, 0.7f, 0.5f)), {0, 0, 0});
    vase.gameObject().addComponent<DissolveObject>();
    // Two seconds in the cut-off stands at the top, six at the bottom.
    const DecodedImage high = scene.render(120);
    EXPECT_EQ(compareWithGolden(high, "dissolve_at_2s"), "");
    const DecodedImage low = scene.render(240);
    EXPECT_EQ(compareWithGolden(low, "dissolve_at_6s"), "");
    EXPECT_NE(pixelAt(high, 96, 70), pixelAt(low, 96, 70));
}

TEST(Golden, AGltfModelWithItsTexture) {
    GoldenScene scene;
    ARBOOK_NEED_GL(scene);
    AssetDatabase& assets = scene.world().service<AssetDatabase>();
    // A copy of the demo's Earth kept with the tests, so new art leaves this picture alone.
    assets.setContentRoot(ARBOOK_TEST_DATA);
    std::string error;
    auto model = assets.load<Template>("models/earth.glb", error);
    ASSERT_TRUE(model) << error;
    addCamera({0, 0, -3}, {}, Color(0.02f, 0.02f, 0.06f));
    instantiate(*model, Vector3(0, 0, 0));
    EXPECT_EQ(compareWithGolden(scene.render(), "gltf_earth"), "");
}

}  // namespace
}  // namespace arbook::engine
