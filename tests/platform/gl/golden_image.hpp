#pragma once
// Golden pictures: a frame rendered offscreen (Mesa's llvmpipe) compared with
// a committed PNG under tests/data/golden. Two pictures match when at most
// 0.5% of the pixels differ by more than 8 (of 255) in some channel: room
// for another llvmpipe's rounding, none for a wrong colour, place or order.
//
// ARBOOK_UPDATE_GOLDEN=1 (scripts/update-golden) writes the pictures instead,
// after a deliberate change; look at them before committing.
#include <array>
#include <memory>
#include <string>

#include "platform/core/world.hpp"
#include "platform/device/screen.hpp"
#include "platform/gl/gl_renderer.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/png_image.hpp"
#include "platform/render/renderer.hpp"

namespace arbook::engine::testing {

// The offscreen renderer, made once for the test program; null (with the
// reason) where the machine has no GL ES 3.0.
GlRenderer* sharedOffscreenRenderer(std::string& why);

// A world that draws with the offscreen renderer on a square screen.
class GoldenScene {
public:
    explicit GoldenScene(int size = 192);
    ~GoldenScene();
    World& world() { return world_; }
    GlRenderer* renderer() const { return renderer_; }
    const std::string& why() const { return why_; }
    // Runs frames of `dt` and returns the last one's picture.
    DecodedImage render(int frames = 1, double dt = 1.0 / 60.0);

private:
    Screen screen_;
    ScreenScope scope_{screen_};
    World world_;
    GlRenderer* renderer_ = nullptr;
    std::string why_;
};

// Empty when `image` matches tests/data/golden/NAME.png, else why not (or,
// while updating, empty after writing it).
std::string compareWithGolden(const DecodedImage& image, const std::string& name);

// A camera clearing to `background`, and a primitive mesh with its material.
Camera& addCamera(const Vector3& position, const Vector3& euler, const Color& background);
MeshRenderer& addMesh(const std::string& name, PrimitiveType type, std::shared_ptr<Material> material,
                      const Vector3& position, const Vector3& euler = {},
                      const Vector3& scale = Vector3::one());
std::shared_ptr<Material> colored(const Color& color);

// The colour of one pixel, x from the left, y from the top.
std::array<int, 3> pixelAt(const DecodedImage& image, int x, int y);

}  // namespace arbook::engine::testing

#define ARBOOK_NEED_GL(scene)                                                                \
    do {                                                                                     \
        if (!(scene).renderer()) GTEST_SKIP() << "no OpenGL ES 3.0 here: " << (scene).why(); \
    } while (0)
