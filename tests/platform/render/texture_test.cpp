/*
 * Checks textures and sprites from file to pixel. Fixture tests write small PNGs into a temporary
 * content folder and load them through an AssetDatabase, which covers row order, error texts, the
 * decode budget, caching and release. The plain tests build Texture2D and Sprite objects in memory
 * and check rounding, wrapping, bulk writes, reflection and refused arguments. Pixels carry values
 * derived from their position, so a wrong read shows which pixel was fetched.
 */
#include "platform/render/texture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/reflection.hpp"
#include "platform/render/material.hpp"
#include "platform/render/png_image.hpp"
#include "platform/render/sprite.hpp"
#include "support/content_folder.hpp"

namespace arbook::engine {
namespace {

class TextureTest : public ::testing::Test {
protected:
    TextureTest() { assets.setContentRoot(folder.root()); }

    void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        // The size is passed explicitly because PNG data contains zero bytes, which would end a
        // plain C string early.
        folder.write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // A PNG whose pixel at column x of file row r (top-down) is (10x, 10r, 7, 255).
    void writePng(const std::string& path, int width, int height) {
        DecodedImage image{width, height, {}};
        // Rows are appended top-down, the order in which a PNG stores them. The cast wraps above
        // 255: in a 30 wide picture column 29 gives 290, stored as 34, which is harmless there
        // because that test reads no pixels.
        for (int r = 0; r < height; ++r)
            for (int x = 0; x < width; ++x)
                image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(10 * x),
                                                     static_cast<std::uint8_t>(10 * r), 7, 255});
        std::vector<std::uint8_t> bytes;
        std::string error;
        // A failed ASSERT leaves only this helper, not the calling test, which goes on and then
        // fails at its load.
        ASSERT_TRUE(encodePng(image, bytes, error)) << error;
        write(path, bytes);
    }

    scene_test::ContentFolder folder;
    AssetDatabase assets;
};

// Turns byte channels into the 0 to 1 floats that getPixel returns, so 51 becomes 0.2.
Color byteColor(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

TEST_F(TextureTest, PngLoadsWithTheBottomRowFirst) {
    writePng("pictures/strip.png", 3, 2);
    std::string error;
    auto texture = assets.load<Texture2D>("pictures/strip.png", error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->name(), "strip");
    EXPECT_EQ(texture->assetPath(), "pictures/strip.png");
    // Texture row 0 is the bottom, which is file row 1 in a picture 2 high. Its green is therefore
    // 10 * (1 - 0) = 10, and the top row's is 0.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(texture->getPixel(x, y), byteColor(10 * x, 10 * (1 - y), 7, 255)) << x << ", " << y;
    // Index 1 is the green byte of the first pixel. It would be 0 if the rows were kept in file
    // order.
    EXPECT_EQ(texture->rawData()[0 * 4 + 1], 10) << "raw data starts with the bottom row";
    // Asking by the base type must give the cached object, not a second decoded picture.
    EXPECT_EQ(assets.load<Texture>("pictures/strip.png", error), texture);
}

TEST_F(TextureTest, DamagedPngFailsWithItsPath) {
    // Starts like a PNG but has seven bytes, fewer than the eight of a full PNG signature.
    write("bad.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    std::string error;
    EXPECT_EQ(assets.load<Texture2D>("bad.png", error), nullptr);
    // rfind with position 0 tests for a prefix. The size check after it makes sure that a reason
    // follows the path.
    EXPECT_EQ(error.rfind("\"bad.png\": ", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("\"bad.png\": ").size());
}

// Small files that unpack to a lot share one budget per content folder,
// checked from the header before any pixel is decoded; what is released
// gives its share back.
TEST_F(TextureTest, DecodedPicturesShareOneBudget) {
    for (const char* name : {"a.png", "b.png", "c.png"}) writePng(name, 30, 20);
    // Room for exactly two pictures: 30 * 20 * 4 = 2400 bytes each, 4800 together. Reaching the
    // limit is allowed; the third picture would need 7200.
    assets.setDecodeBudget(2 * 30 * 20 * 4);
    std::string error;
    auto a = assets.load<Texture2D>("a.png", error);
    auto b = assets.load<Texture2D>("b.png", error);
    ASSERT_TRUE(a && b) << error;
    EXPECT_EQ(assets.decodedBytes(), 4800u);
    EXPECT_EQ(assets.load<Texture2D>("c.png", error), nullptr);
    EXPECT_EQ(error,
              "\"c.png\": decoding it takes 2400 bytes, past the content folder's budget of 4800 bytes for "
              "decoded pictures (4800 in use)");
    // Dropping the pointer leaves the cache entry, so releaseUnused is called to give back its
    // 2400 bytes. While b stays in use, c fits exactly, and its earlier refusal must not have been
    // remembered.
    a.reset();
    assets.releaseUnused();
    EXPECT_TRUE(assets.load<Texture2D>("c.png", error)) << error;
}

TEST(Texture2D, MadeInMemoryStartsClearWithEngineDefaults) {
    Texture2D texture(128, 64);
    EXPECT_EQ(texture.width(), 128);
    EXPECT_EQ(texture.height(), 64);
    EXPECT_EQ(texture.wrapMode(), TextureWrapMode::Repeat);
    EXPECT_EQ(texture.filterMode(), FilterMode::Bilinear);
    EXPECT_EQ(texture.getPixel(127, 63), Color::clear());
    EXPECT_EQ(texture.rawData().size(), 128u * 64u * 4u);
    EXPECT_TRUE(texture.name().empty());
}

TEST(Texture2D, RefusesSidesOutOfRange) {
    // Zero, negative and one past the limit are refused. The limit itself is still allowed, as the
    // last check shows.
    const std::pair<int, int> sizes[] = {{0, 4}, {4, 0}, {-1, 4}, {Texture::maxSize + 1, 1}};
    for (auto [w, h] : sizes) EXPECT_THROW(Texture2D(w, h), std::invalid_argument) << w << " x " << h;
    EXPECT_NO_THROW(Texture2D(Texture::maxSize, 1));
}

TEST(Texture2D, SetPixelRoundsAndClampsChannels) {
    Texture2D texture(2, 2);
    texture.setPixel(1, 0, Color(0.2f, 0.5f, 1.5f, -0.25f));
    // 0.2 * 255 is 51 and 0.5 * 255 is 127.5, which rounds up to 128. 1.5 is clamped to 255 and
    // -0.25 to 0.
    EXPECT_EQ(texture.getPixel(1, 0), byteColor(51, 128, 255, 0));
    // NaN passes through ordinary comparisons unnoticed, and converting it to an integer is
    // undefined in C++, so it needs a defined result: 0.
    texture.setPixel(0, 1, Color(std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(texture.getPixel(0, 1), byteColor(0, 255, 0, 255));
    EXPECT_EQ(texture.getPixel(0, 0), Color::clear()) << "only the pixel written changes";
}

TEST(Texture2D, WritesOutsideAreIgnored) {
    Texture2D texture(2, 2);
    // On a side of 2 the valid indices are 0 and 1, so these are the nearest positions outside
    // each edge.
    const std::pair<int, int> outside[] = {{-1, 0}, {2, 0}, {0, -1}, {0, 2}};
    for (auto [x, y] : outside) texture.setPixel(x, y, Color::white());
    for (std::uint8_t byte : texture.rawData()) EXPECT_EQ(byte, 0);
}

// One read at x, y under a wrap mode, and the pixel inside the texture that must answer it.
struct WrapCase {
    TextureWrapMode mode;
    int x, y;
    int readX, readY;
};

TEST(Texture2D, ReadsOutsideFollowTheWrapMode) {
    // 4 wide and 2 high, so a mix-up of the two sides shows.
    Texture2D texture(4, 2);
    // Each pixel stores its own coordinates in red and green, so the colour read back tells which
    // pixel was used.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) texture.setPixel(x, y, byteColor(x, y, 0, 255));
    // Repeat adds or removes whole widths: -5 + 8 = 3. Mirror runs there and back over 8 columns:
    // 5 reads 7 - 5 = 2, -5 first reflects to 4 and then reads 3, and 8 starts again at 0.
    // MirrorOnce reflects around zero and then clamps: -9 becomes 8 and stops at 3, and 6 also
    // gives 3 where Mirror would give 1.
    const WrapCase cases[] = {
        {TextureWrapMode::Repeat, -1, 0, 3, 0},     {TextureWrapMode::Repeat, 5, 0, 1, 0},
        {TextureWrapMode::Repeat, -5, -1, 3, 1},    {TextureWrapMode::Repeat, 0, 2, 0, 0},
        {TextureWrapMode::Clamp, -3, 0, 0, 0},      {TextureWrapMode::Clamp, 9, 5, 3, 1},
        {TextureWrapMode::Mirror, -1, 0, 0, 0},     {TextureWrapMode::Mirror, 4, 0, 3, 0},
        {TextureWrapMode::Mirror, 5, 2, 2, 1},      {TextureWrapMode::Mirror, -5, -3, 3, 1},
        {TextureWrapMode::Mirror, 8, 4, 0, 0},      {TextureWrapMode::MirrorOnce, -1, -2, 0, 1},
        {TextureWrapMode::MirrorOnce, -9, 0, 3, 0}, {TextureWrapMode::MirrorOnce, 6, 3, 3, 1},
    };
    for (const auto& c : cases) {
        texture.setWrapMode(c.mode);
        EXPECT_EQ(texture.getPixel(c.x, c.y), byteColor(c.readX, c.readY, 0, 255))
            << "mode " << static_cast<int>(c.mode) << " at " << c.x << ", " << c.y;
    }
}

TEST(Texture2D, SetPixelsGoesRowByRowFromTheBottom) {
    Texture2D texture(3, 2);
    std::vector<Color> colors;
    // Colour i belongs to pixel (i % 3, i / 3), so index 2 ends the bottom row and index 3 starts
    // the one above.
    for (int i = 0; i < 6; ++i) colors.push_back(byteColor(i, 0, 0, 255));
    texture.setPixels(colors);
    EXPECT_EQ(texture.getPixel(2, 0), byteColor(2, 0, 0, 255));
    EXPECT_EQ(texture.getPixel(0, 1), byteColor(3, 0, 0, 255));
    EXPECT_EQ(texture.getPixels(), colors);

    // Five colours for six pixels. The count has to be checked before the first write, or the
    // refused call would leave the texture partly changed.
    colors.pop_back();
    EXPECT_THROW(texture.setPixels(colors), std::invalid_argument);
    EXPECT_EQ(texture.getPixel(0, 1), byteColor(3, 0, 0, 255)) << "a refused call changes nothing";

    texture.fill(Color::red());
    EXPECT_EQ(texture.getPixels(), std::vector<Color>(6, Color::red()));
}

TEST(Texture2D, ApplyCountsUpdates) {
    Texture2D texture(1, 1);
    EXPECT_EQ(texture.updateCount(), 0u);
    // No pixel changes between the two calls, yet both count: the counter follows apply(), not
    // edits.
    texture.apply();
    texture.apply();
    EXPECT_EQ(texture.updateCount(), 2u);
}

TEST(Texture2D, IsRegisteredAsAnAsset) {
    auto& registry = TypeRegistry::instance();
    const TypeInfo* type = registry.findByName("Texture2D");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->isA(registry.find<Texture>()));
    EXPECT_TRUE(type->isA(registry.find<Asset>()));
    Texture2D texture(5, 3);
    // The sides differ (5 and 3), so a field bound to the wrong one would show.
    EXPECT_EQ(type->findField("height")->get(&texture), Value(3));
    // The enum field is set from the text of its value's name, not from a number.
    type->findField("wrapMode")->set(&texture, Value("Clamp"));
    EXPECT_EQ(texture.wrapMode(), TextureWrapMode::Clamp);
}

TEST_F(TextureTest, SpriteForAPngWrapsTheWholeTextureOnce) {
    writePng("icons/star.png", 4, 2);
    std::string error;
    // The "./" in the path must be normalised away. Otherwise this sprite and the later request
    // without it would get separate cache entries.
    auto sprite = spriteFor(assets, "icons/./star.png", error);
    ASSERT_TRUE(sprite) << error;
    auto texture = assets.load<Texture2D>("icons/star.png", error);
    EXPECT_EQ(sprite->sharedTexture(), texture);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 4, 2));
    EXPECT_EQ(sprite->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(sprite->name(), "star");
    // The sprite is cached under the texture's path plus "#sprite", so the two assets of one file
    // do not collide.
    EXPECT_EQ(sprite->assetPath(), "icons/star.png#sprite");
    EXPECT_TRUE(assets.isCached("icons/star.png#sprite"));
    EXPECT_EQ(spriteFor(assets, "icons/star.png", error), sprite);

    // The sprite keeps its texture loaded while something holds the sprite.
    texture.reset();
    // Nothing can go yet: the test holds the sprite, and the sprite holds the texture.
    EXPECT_EQ(assets.releaseUnused(), 0u);
    sprite.reset();
    // Repeats until a pass frees nothing, because the texture becomes unused only once the sprite
    // that holds it is gone, which can take a second pass.
    while (assets.releaseUnused() > 0) {
    }
    EXPECT_EQ(assets.cachedCount(), 0u);
}

TEST_F(TextureTest, SpriteForOtherAssets) {
    auto atlas = std::make_shared<Texture2D>(8, 8);
    auto packed = std::make_shared<Sprite>(atlas, Rect(2, 2, 4, 4));
    assets.add("icons/packed", packed);
    assets.add("looks/wood.mat", std::make_shared<Material>());
    std::string error;
    // An asset that already is a Sprite comes back as it is, with its part of the atlas, and is
    // not wrapped again.
    EXPECT_EQ(spriteFor(assets, "icons/packed", error), packed);

    struct Case {
        const char* path;
        const char* error;
    };
    for (const Case& c : {Case{"looks/wood.mat", "\"looks/wood.mat\" is a Material, not a picture"},
                          Case{"icons/none.png", "file \"icons/none.png\" does not exist"},
                          Case{"../up.png", "path \"../up.png\" leaves the content folder"}}) {
        // Cleared so that a message left by the previous case cannot be taken for this one.
        error.clear();
        EXPECT_EQ(spriteFor(assets, c.path, error), nullptr) << c.path;
        EXPECT_EQ(error, c.error);
    }
}

TEST(Sprite, PivotAndSizeInUnits) {
    auto texture = std::make_shared<Texture2D>(256, 128);
    Sprite sprite(texture, Rect(0, 0, 200, 100), Vector2(0.25f, 1.0f), 50.0f);
    // The pivot is a fraction of the rect, not of the 256 x 128 texture: 0.25 * 200 = 50 and 1.0 *
    // 100 = 100. At 50 pixels per unit the rect measures 200 / 50 = 4 by 100 / 50 = 2.
    EXPECT_EQ(sprite.pivotInPixels(), Vector2(50.0f, 100.0f));
    EXPECT_EQ(sprite.sizeInUnits(), Vector2(4.0f, 2.0f));
    EXPECT_EQ(&sprite.texture(), texture.get());
}

TEST(Sprite, RefusesWhatCannotBeDrawn) {
    auto texture = std::make_shared<Texture2D>(16, 16);
    struct Case {
        std::shared_ptr<Texture2D> texture;
        Rect rect;
        float pixelsPerUnit;
    };
    // No texture, an empty rect, a negative corner, then rects one pixel too far: 8 + 9 and 12 + 5
    // both reach 17 on a side of 16. The last two rows have scales that give no usable size.
    const Case cases[] = {
        {nullptr, Rect(0, 0, 1, 1), 100.0f},
        {texture, Rect(0, 0, 0, 4), 100.0f},
        {texture, Rect(-1, 0, 4, 4), 100.0f},
        {texture, Rect(8, 8, 9, 8), 100.0f},
        {texture, Rect(0, 12, 16, 5), 100.0f},
        {texture, Rect(0, 0, 16, 16), 0.0f},
        {texture, Rect(0, 0, 16, 16), std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Sprite(c.texture, c.rect, Vector2(0.5f, 0.5f), c.pixelsPerUnit), std::invalid_argument)
            << c.rect.x << ", " << c.rect.y << ", " << c.rect.width << ", " << c.rect.height;
    EXPECT_THROW(Sprite(std::shared_ptr<Texture2D>()), std::invalid_argument);
    // 8 + 8 = 16 ends exactly at the edge, which is still inside.
    EXPECT_NO_THROW(Sprite(texture, Rect(8, 8, 8, 8)));
}

}  // namespace
}  // namespace arbook::engine
