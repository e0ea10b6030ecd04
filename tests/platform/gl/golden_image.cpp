/*
 * Draws small scenes off screen and compares the frames with stored PNG pictures. A GoldenScene
 * attaches the one shared renderer to its world, steps the world and returns the captured frame;
 * compareWithGolden then reports a mismatch as text, or an empty string when all is well. The
 * remaining helpers build the cameras, meshes and materials a scene needs. With no renderer
 * available, the scene still works but yields an empty image, and why_ holds the reason.
 */
#include "golden_image.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/render_backend.hpp"

namespace arbook::engine::testing {

namespace {

std::string goldenPath(const std::string& name) {
    return std::string(ARBOOK_TEST_DATA) + "/golden/" + name + ".png";
}

}  // namespace

// The first call makes the renderer, and its outcome is kept: after a failure each later call
// returns null again with the same reason. The caller must not delete the result.
GlRenderer* sharedOffscreenRenderer(std::string& why) {
    // Declared before the renderer, whose initialiser fills it in; being static, it still holds
    // the text at later calls.
    static std::string reason;
    // Never torn down: ending the last EGL display unloads Mesa's driver, and
    // LeakSanitizer then reports the driver's allocations under whatever
    // module now sits at their addresses, past any suppression.
    static GlRenderer* renderer = [] { return makeOffscreenRenderer(reason).release(); }();
    why = reason;
    return renderer;
}

GoldenScene::GoldenScene(int size) {
    screen_.setSize(size, size);
    renderer_ = sharedOffscreenRenderer(why_);
    if (renderer_) world_.service<FrameRendering>().setBackend(renderer_);
}

GoldenScene::~GoldenScene() {
    // The renderer outlives this world: it must not keep drawing it.
    if (renderer_) world_.service<FrameRendering>().setBackend(nullptr);
}

// The frame is read after the last step, so moving things can settle over several frames first.
// Without a renderer, or when the capture fails, the result is an empty image.
DecodedImage GoldenScene::render(int frames, double dt) {
    for (int i = 0; i < frames; ++i) world_.step(dt);
    std::optional<DecodedImage> image = renderer_ ? renderer_->capture() : std::nullopt;
    return image ? *image : DecodedImage{};
}

// Pixels lie row by row with four bytes each, and alpha is left out of the result. In a picture 10
// wide, x 2 and y 1 start at byte (10 + 2) * 4 = 48. The position must lie inside the picture.
std::array<int, 3> pixelAt(const DecodedImage& image, int x, int y) {
    const auto i = static_cast<std::size_t>((y * image.width + x) * 4);
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

std::string compareWithGolden(const DecodedImage& image, const std::string& name) {
    const std::string path = goldenPath(name);
    // Only the exact value 1 turns on writing; then nothing is compared and the frame becomes the
    // new golden picture.
    if (const char* update = std::getenv("ARBOOK_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::vector<std::uint8_t> png;
        std::string error;
        // Encoding comes before the file is opened, so a failure here leaves the old picture
        // untouched.
        if (!encodePng(image, png, error)) return error;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return out ? "" : "cannot write " + path;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return "no golden picture " + path + " (ARBOOK_UPDATE_GOLDEN=1 writes it)";
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::string error;
    std::optional<DecodedImage> golden = decodePng(bytes, error);
    if (!golden) return path + ": " + error;
    // Must come before the loop, which uses one index for both pictures and would run past the end
    // of a smaller golden one.
    if (golden->width != image.width || golden->height != image.height)
        return "the frame is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
               ", the golden picture " + std::to_string(golden->width) + "x" + std::to_string(golden->height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            // Small rounding differences between drivers are let through: 100 against 108 passes,
            // 100 against 109 counts. The break counts a pixel once, however many channels differ;
            // alpha is not compared.
            if (std::abs(int{image.rgba[i + c]} - int{golden->rgba[i + c]}) > 8) {
                ++differing;
                break;
            }
        }
    }
    const std::size_t pixels = image.rgba.size() / 4;
    // Fails when more than one pixel in 200 differs, in whole numbers to avoid rounding. Of 40000
    // pixels, 200 may differ and 201 may not.
    if (differing * 200 > pixels) {
        // Kept beside the build for a look at what changed.
        std::vector<std::uint8_t> png;
        // The saved frame is only an aid, so an encoding error is dropped and the mismatch is
        // still reported.
        std::string ignored;
        if (encodePng(image, png, ignored)) {
            std::ofstream out(name + ".actual.png", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
        return std::to_string(differing) + " of " + std::to_string(pixels) + " pixels differ from " + path +
               " (this frame: " + name + ".actual.png in the test's folder)";
    }
    return "";
}

Camera& addCamera(const Vector3& position, const Vector3& euler, const Color& background) {
    GameObject& object = GameObject::create("Camera");
    object.transform().setPosition(position);
    object.transform().setEulerAngles(euler);
    Camera& camera = object.addComponent<Camera>();
    // A solid background gives pixels that no mesh covers a known colour.
    camera.setClearFlags(CameraClearFlags::SolidColor);
    camera.setBackgroundColor(background);
    return camera;
}

MeshRenderer& addMesh(const std::string& name, PrimitiveType type, std::shared_ptr<Material> material,
                      const Vector3& position, const Vector3& euler, const Vector3& scale) {
    GameObject& object = GameObject::create(name);
    object.transform().setPosition(position);
    object.transform().setEulerAngles(euler);
    object.transform().setLocalScale(scale);
    // Filter and renderer go together: the first holds the shape, the second draws it with the
    // material.
    object.addComponent<MeshFilter>().setSharedMesh(Mesh::primitive(type));
    MeshRenderer& renderer = object.addComponent<MeshRenderer>();
    renderer.setSharedMaterial(std::move(material));
    return renderer;
}

std::shared_ptr<Material> colored(const Color& color) {
    auto m = std::make_shared<Material>();
    m->setColor(color);
    return m;
}

}  // namespace arbook::engine::testing
