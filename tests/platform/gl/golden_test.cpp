// Frames drawn offscreen by the GL renderer against committed pictures
// (golden_image.hpp has the tolerance and how to regenerate them), and the
// bad inputs a device refuses while the rest of the frame still draws.
#include <gtest/gtest.h>

#include "golden_image.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/graphics.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/projection.hpp"
#include "platform/render/render_texture.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/template_copy.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook::engine {
namespace {

using testing::addCamera;
using testing::addMesh;
using testing::colored;
using testing::compareWithGolden;
using testing::GoldenScene;
using testing::pixelAt;

// Integer division puts a 4 by 4 board on the texture whatever its size. With size 32 a cell is 8
// pixels wide: pixel (9, 0) gives 1 + 0, an odd sum, so it takes `a`, while (0, 0) takes `b`. A
// size below 4 would make size / 4 zero and divide by it.
std::shared_ptr<Texture2D> checker(int size, const Color& a, const Color& b) {
    auto t = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->setPixel(x, y, ((x / (size / 4)) + (y / (size / 4))) % 2 ? a : b);
    // Point filtering keeps the cell edges hard, so no blend of the two colours appears between
    // texels.
    t->setFilterMode(FilterMode::Point);
    t->apply();
    return t;
}

TEST(Golden, LitTexturedCube) {
    GoldenScene scene;
    ARBOOK_NEED_GL(scene);
    addCamera({0, 1.2f, -3}, {20, 0, 0}, Color(0.1f, 0.1f, 0.15f));
    auto material = std::make_shared<Material>();
    material->setColor(Color::white());
    material->setTexture(Material::mainTextureName,
                         checker(32, Color(0.9f, 0.6f, 0.1f), Color(0.2f, 0.4f, 0.9f)));
    // The camera looks down from above and the cube is turned by 35 degrees, so faces with
    // different directions to the light are in one picture.
    addMesh("Cube", PrimitiveType::Cube, material, {0, 0, 0}, {0, 35, 0});
    EXPECT_EQ(compareWithGolden(scene.render(), "lit_textured_cube"), "");
}

TEST(Golden, TransparencyDrawsBackToFrontWhateverTheOrderMade) {
    GoldenScene scene;
    ARBOOK_NEED_GL(scene);
    addCamera({0, 0, -4}, {}, Color(1, 1, 1));
    // Made near first: drawn in this order, the far ones would not show through.
    addMesh("Near", PrimitiveType::Quad, colored(Color(0, 0, 1, 0.5f)), {0.3f, -0.3f, -1}, {},
            Vector3(1.2f, 1.2f, 1));
    addMesh("Middle", PrimitiveType::Quad, colored(Color(0, 1, 0, 0.5f)), {0, 0, 0}, {},
            Vector3(1.2f, 1.2f, 1));
    addMesh("Far", PrimitiveType::Quad, colored(Color(1, 0, 0, 0.5f)), {-0.3f, 0.3f, 1}, {},
            Vector3(1.2f, 1.2f, 1));
    // Each quad is 1.2 wide and shifted by at most 0.3, so all three cover the middle of the
    // frame, where the blending order is read.
    const DecodedImage frame = scene.render();
    EXPECT_EQ(compareWithGolden(frame, "transparency_order"), "");
    // Where all three overlap, the nearest (blue) weighs most: back to front.
    const auto centre = pixelAt(frame, frame.width / 2, frame.height / 2);
    // Leaving lighting aside, blending at alpha 0.5 over white gives (1, 0.5, 0.5) after red,
    // (0.5, 0.75, 0.25) after green and (0.25, 0.375, 0.625) after blue, so blue > green > red.
    // Drawn in creation order the result would be (0.625, 0.375, 0.25), which fails both checks.
    EXPECT_GT(centre[2], centre[1]);
    EXPECT_GT(centre[1], centre[0]);
}

TEST(Golden, PortalRenderTextureWithObliqueNearPlane) {
    GoldenScene scene;
    ARBOOK_NEED_GL(scene);
    // Beyond the doorway: a green sphere behind a red wall piece that stands
    // between the portal camera and the destination plane, which the oblique
    // near plane cuts away.
    auto target = std::make_shared<RenderTexture>(128, 128);
    // The portal's little scene stands ten units to the side of the doorway, and both cameras look
    // straight ahead, so the main camera does not show the sphere directly.
    Camera& portal = addCamera({10, 0, -3}, {}, Color(0.6f, 0.8f, 1));
    // The Ref is built from a raw pointer; the shared_ptr above, shared later with the doorway's
    // material, keeps the texture alive through the render.
    portal.setTargetTexture(Ref<RenderTexture>(target.get()));
    // Only one frame is rendered, so the portal camera has to fill the texture before the main
    // camera samples it on the doorway. The lower depth puts it first.
    portal.setDepth(-1);
    addMesh("Beyond", PrimitiveType::Sphere, colored(Color(0.1f, 0.8f, 0.2f)), {10, 0, 1.5f});
    addMesh("InFront", PrimitiveType::Cube, colored(Color(0.9f, 0.1f, 0.1f)), {10, 0, -1.5f}, {},
            Vector3(1, 1, 0.2f));
    // The destination plane at z = 0 facing -z... the portal camera keeps what lies beyond it.
    const Vector4 plane = transformPlane(portal.worldToCameraMatrix(), Vector4(0, 0, 1, 0));
    // The plane was moved into this camera's space, so the camera must not move afterwards. In
    // world space (0, 0, 1, 0) measures z: the sphere's centre gives 1.5 and stays, the wall piece
    // gives -1.5 and is cut. The oblique matrix is worked out from the camera's own projection
    // before it replaces it.
    portal.setProjectionMatrix(portal.calculateObliqueMatrix(plane));

    addCamera({0, 0, -3}, {}, Color(0.15f, 0.15f, 0.15f));
    auto doorway = std::make_shared<Material>();
    // An unlit shader shows the portal's picture with its own colours, so the pixel checks below
    // read what the portal camera drew and not a second round of lighting.
    doorway->setShader(Shader("Unlit/Texture"));
    doorway->setColor(Color::white());
    doorway->setTexture(Material::mainTextureName, std::shared_ptr<Texture>(target));
    addMesh("Doorway", PrimitiveType::Quad, doorway, {0, 0, 0}, {}, Vector3(1.6f, 1.6f, 1));
    const DecodedImage frame = scene.render();
    EXPECT_EQ(compareWithGolden(frame, "portal_render_texture"), "");
    // The doorway's middle shows the sphere beyond, not the wall piece before it.
    const auto middle = pixelAt(frame, frame.width / 2, frame.height / 2);
    // The two checks together single out the sphere. The portal's clear colour has green 204 but
    // red 153, so it passes the first and fails the second (204 is not above 306); the red wall
    // piece fails both.
    EXPECT_GT(middle[1], 100);
    EXPECT_GT(middle[1], 2 * middle[0]);
}

TEST(Golden, RadialFilledImageUnderACanvasGroup) {
    GoldenScene scene;
    ARBOOK_NEED_GL(scene);
    addCamera({0, 0, -10}, {}, Color(0.2f, 0.2f, 0.3f));
    GameObject& canvas = GameObject::create("Canvas");
    canvas.addComponent<RectTransform>();
    canvas.addComponent<Canvas>();
    GameObject& group = GameObject::create("Group");
    group.transform().setParent(&canvas.transform(), false);
    // 192 is the scene's default screen size, so the group spans the whole picture and the ring is
    // centred in it.
    group.addComponent<RectTransform>().setSizeDelta({192, 192});
    // The alpha is set on the parent, not on the image, so the ring comes out half transparent
    // only if the group's value reaches its children.
    group.addComponent<CanvasGroup>().setAlpha(0.5f);
    GameObject& ring = GameObject::create("Ring");
    ring.transform().setParent(&group.transform(), false);
    ring.addComponent<RectTransform>().setSizeDelta({150, 150});
    Image& image = ring.addComponent<Image>();
    auto sprite = std::make_shared<Sprite>(checker(16, Color(1, 1, 1), Color(1, 0.8f, 0.2f)));
    // The image is handed a Ref to a sprite owned by the local shared_ptr, which has to live until
    // the frame is rendered.
    image.setSprite(Ref<Sprite>(sprite.get()));
    image.setType(ImageType::Filled);
    image.setFillMethod(FillMethod::Radial360);
    // 0.6 of a full turn is 216 degrees. Seen from the centre (96, 96), pixel (150, 96) lies at 90
    // degrees and is filled; pixel (40, 50) lies at about 309 degrees and is not. Both are inside
    // the 150 pixel square, which spans 21 to 171, so the difference comes from the fill and not
    // from the image's edge.
    image.setFillAmount(0.6f);
    image.setColor(Color(1, 0.3f, 0.3f));
    const DecodedImage frame = scene.render();
    EXPECT_EQ(compareWithGolden(frame, "radial_fill_canvas_group"), "");
    // Clockwise from the top: the right side is filled, the upper left is not.
    EXPECT_NE(pixelAt(frame, 150, 96), pixelAt(frame, 40, 50));
}

TEST(Golden, ParticlesAsCameraFacingQuads) {
    GoldenScene scene;
    ARBOOK_NEED_GL(scene);
    addCamera({0, 1, -4}, {}, Color(0.05f, 0.05f, 0.1f));
    GameObject& smoke = GameObject::create("Smoke");
    ParticleSystem& particles = smoke.addComponent<ParticleSystem>();
    particles.emissionRate = 40;
    particles.startSpeed = 1.2f;
    particles.startSize = 0.3f;
    particles.startColor = Color(1, 0.6f, 0.2f, 1);
    // Sixty frames of 1/60 s simulate one second. The picture can match only if the particles take
    // the same paths in every run, so their randomness must be repeatable.
    EXPECT_EQ(compareWithGolden(scene.render(60), "particles"), "");
    // One second at 40 particles a second makes about 40; the bound of 30 leaves room for rounding
    // at the ends, yet fails when emission stops early.
    EXPECT_GT(particles.particleCount(), 30);
}

TEST(Golden, InstancedDrawsOneCallForManyCubes) {
    GoldenScene scene;
    ARBOOK_NEED_GL(scene);
    addCamera({0, 6, -9}, {35, 0, 0}, Color(0.1f, 0.1f, 0.1f));
    auto mesh = Mesh::primitive(PrimitiveType::Cube);
    auto material = colored(Color(0.3f, 0.7f, 1));
    std::vector<Matrix4x4> matrices;
    // Ten by ten gives 100 cubes with centres from -4.5 to 4.5 on both axes. The yaw runs from -75
    // to 60 degrees and the height from 0.6 to 1.05, so a matrix applied to the wrong instance
    // shows in the picture.
    for (int x = -5; x < 5; ++x)
        for (int z = -5; z < 5; ++z)
            matrices.push_back(
                Matrix4x4::trs(Vector3(static_cast<float>(x) + 0.5f, 0, static_cast<float>(z) + 0.5f),
                               Quaternion::euler(0, static_cast<float>(x * 10 + z * 5), 0),
                               Vector3(0.6f, 0.6f + 0.05f * static_cast<float>(x + 5), 0.6f)));
    // Drawing happens in the frame: hand the matrices over from a frame update.
    struct Drawer final : Behaviour {
        // The component shares ownership of the mesh and material, so the Refs that update() hands
        // over stay valid as long as it exists.
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        std::vector<Matrix4x4> matrices;
        void update() override {
            Graphics::drawMeshInstanced(Ref<Mesh>(mesh.get()), 0, Ref<Material>(material.get()), matrices,
                                        static_cast<int>(matrices.size()));
        }
    };
    // The fields are filled after the component is made but before render() runs the first
    // update(), which reads them.
    Drawer& drawer = GameObject::create("Drawer").addComponent<Drawer>();
    drawer.mesh = mesh;
    drawer.material = material;
    drawer.matrices = matrices;
    EXPECT_EQ(compareWithGolden(scene.render(), "instanced_cubes"), "");
}

TEST(GlBadInput, ATextureTooBigForTheDeviceIsRefusedWithItsNameAndTheRestDraws) {
    std::string why;
    // This test makes its own renderer with a texture limit of 64 instead of using the shared one,
    // so the refusal does not depend on the machine's real limit.
    auto small = makeOffscreenRenderer(why, GlRendererOptions{64});
    if (!small) GTEST_SKIP() << "no OpenGL ES 3.0 here: " << why;
    Screen screen;
    screen.setSize(64, 64);
    ScreenScope scope(screen);
    World world;
    world.service<FrameRendering>().setBackend(small.get());
    addCamera({0, 0, -3}, {}, Color(0, 0, 0));
    auto big = std::make_shared<Material>();
    big->setColor(Color::white());
    auto texture = checker(128, Color(1, 0, 0), Color(0, 1, 0));
    // The asset path is what the log message names, so it has to be set before the first draw.
    texture->setAssetPath("images/huge.png");
    big->setTexture(Material::mainTextureName, std::shared_ptr<Texture>(texture));
    addMesh("Big", PrimitiveType::Quad, big, {-0.6f, 0, 0}, {}, Vector3(1, 1, 1));
    addMesh("Fine", PrimitiveType::Quad, colored(Color(0, 0, 1)), {0.6f, 0, 0}, {}, Vector3(1, 1, 1));
    // Capturing starts before the first step, and two frames are run: a count of exactly 1 shows
    // that the refusal is reported once and not again in each frame.
    LogCapture log;
    world.step(1.0 / 60);
    world.step(1.0 / 60);
    EXPECT_EQ(log.count("texture \"images/huge.png\" is 128 x 128 pixels, more than this device's 64"), 1u);
    const DecodedImage frame = *small->capture();
    // The refused texture draws as white (lit), the other quad as itself.
    const auto refused = pixelAt(frame, 20, 32);
    // Pixel 20 is left of the middle (32), on the quad at x = -0.6. White has nearly equal
    // channels; the checker's pure red or green cells would fail the comparisons.
    EXPECT_GT(refused[0], 150);
    EXPECT_NEAR(refused[0], refused[1], 12);
    EXPECT_NEAR(refused[1], refused[2], 24);
    const auto fine = pixelAt(frame, 44, 32);
    EXPECT_GT(fine[2], 150);
    EXPECT_LT(fine[0], 60);
    // The backend was set as a raw pointer, so it is taken out while both the world and the
    // renderer still exist.
    world.service<FrameRendering>().setBackend(nullptr);
}

TEST(GlBadInput, AShaderThatDoesNotCompileIsRefusedWithItsNameAndReason) {
    GoldenScene scene;
    ARBOOK_NEED_GL(scene);
    LogCapture log;
    // The vertex stage is valid and only the fragment stage uses an undeclared name, so the
    // message must blame the right stage. Zero is never the name of a GL program, which makes it
    // usable as the failure result.
    const unsigned program = scene.renderer()->compileMaterialProgram(
        "materials/broken.shader", "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n",
        "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = undefinedThing; }\n");
    EXPECT_EQ(program, 0u);
    ASSERT_EQ(log.count("shader \"materials/broken.shader\": the fragment stage does not compile"), 1u);
    // The compiler's own message has to be passed on, since it is what names the faulty
    // identifier.
    EXPECT_TRUE(log.contains("undefinedThing"));
    // The renderer goes on drawing with its own programs.
    addCamera({0, 0, -3}, {}, Color(0, 0, 0));
    addMesh("Still", PrimitiveType::Cube, colored(Color(1, 1, 0)), {0, 0, 0}, {30, 30, 0});
    const DecodedImage frame = scene.render();
    // The background is black, so a red channel above 100 in the middle can only come from the
    // yellow cube.
    EXPECT_GT(pixelAt(frame, 96, 96)[0], 100);
}

}  // namespace
}  // namespace arbook::engine
