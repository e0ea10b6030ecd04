// A glTF model with its texture drawn by the GL renderer offscreen, against a
// picture a person has looked at (golden_image.hpp). The model is the test
// fixture: a quad whose 2 x 2 picture has red and green on top, blue and white
// below; seen from its front it must show them the same way round, tinted by
// its material.
#include <gtest/gtest.h>

#include "platform/anim/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/device/screen.hpp"
#include "platform/gl/golden_image.hpp"
#include "platform/model/gltf_fixture.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/template_copy.hpp"
#include "support/content_folder.hpp"

namespace arbook {
namespace {

using engine::Vector3;

// What a rendered pixel is: 'r' red, 'g' green, 'y' yellow, 'k' black, or '?'.
char colourAt(const engine::DecodedImage& image, int x, int y) {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) *
        4;
    const int r = image.rgba[at], g = image.rgba[at + 1], b = image.rgba[at + 2];
    if (r < 24 && g < 24 && b < 24) return 'k';
    if (r > 40 && g > 40 && b < std::min(r, g) / 2) return 'y';
    if (r > 2 * g && r > 2 * b) return 'r';
    if (g > 2 * r && g > 2 * b) return 'g';
    return '?';
}

TEST(GltfGoldenTest, ATexturedModelShowsItsPictureTheRightWayRound) {
    engine::testing::GoldenScene scene(240);
    ARBOOK_NEED_GL(scene);
    scene_test::ContentFolder folder;
    model_test::GltfFixture fixture;
    folder.write("models/bird.gltf", fixture.gltf());
    folder.write("models/bird.bin", fixture.bin);
    folder.write("models/bird.png", fixture.png);
    auto& assets = scene.world().service<engine::AssetDatabase>();
    assets.setContentRoot(folder.root());
    std::string error;
    auto model = assets.load<engine::Template>("models/bird.gltf", error);
    ASSERT_TRUE(model) << error;

    // The wing's quad spans x -2..-1, y 2..3 at z 3 in the engine's space and
    // faces +z; the camera looks back at it from +z.
    engine::GameObject& copy = engine::instantiate(*model);
    copy.getComponent<engine::Animator>()->setSpeed(0.0f);
    auto& cameraObject = engine::GameObject::create("Camera");
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.setClearFlags(engine::CameraClearFlags::SolidColor);
    camera.setBackgroundColor({0.2f, 0.2f, 0.25f, 1.0f});
    camera.setFieldOfView(40.0f);
    cameraObject.transform().setPosition({-1.5f, 2.5f, 5.5f});
    cameraObject.transform().setRotation(engine::Quaternion::euler(0.0f, 180.0f, 0.0f));
    const engine::DecodedImage image = scene.render();
    ASSERT_EQ(image.width, 240);

    // The quad fills the middle third; its quarters keep the picture's places,
    // tinted by the material's colour (sRGB 0.735, 1, 0): red stays red, green
    // green, blue goes black and white turns yellow.
    EXPECT_EQ(colourAt(image, 95, 95), 'r');
    EXPECT_EQ(colourAt(image, 145, 95), 'g');
    EXPECT_EQ(colourAt(image, 95, 145), 'k');
    EXPECT_EQ(colourAt(image, 145, 145), 'y');
    EXPECT_EQ(colourAt(image, 10, 10), '?');  // the background

    EXPECT_EQ(engine::testing::compareWithGolden(image, "gltf_textured_quad"), "");
}

}  // namespace
}  // namespace arbook
