/*
 * Checks materials from two sides: text files read through an asset database, and objects changed
 * directly in code. The fixture writes a small texture and then material files into a content
 * folder, and loads them by relative path, so parsing, texture lookup and caching are tested
 * together. The remaining tests build materials by hand and check what missing properties read as,
 * which kinds share storage, who owns a texture and how copies stay apart. The last ones cover the
 * known shader names and access through reflection.
 */
#include "platform/render/material.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/reflection.hpp"
#include "platform/render/png_image.hpp"
#include "support/content_folder.hpp"

namespace arbook::engine {
namespace {

class MaterialTest : public ::testing::Test {
protected:
    // The content root is set before anything is loaded, and the texture is written once for each
    // test.
    MaterialTest() {
        assets.setContentRoot(folder.root());
        // Two pixels in one row, four bytes each: red, then blue.
        DecodedImage image{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
        std::vector<std::uint8_t> png;
        std::string error;
        // A constructor cannot use the fatal assertions of the test library, so a failed encoding
        // is thrown instead.
        if (!encodePng(image, png, error)) throw std::runtime_error(error);
        write("textures/wood.png", std::string(png.begin(), png.end()));
    }

    void write(const std::string& path, const std::string& bytes) { folder.write(path, bytes); }

    // Declared before the database, so the folder exists first and is destroyed last.
    scene_test::ContentFolder folder;
    AssetDatabase assets;
};

TEST_F(MaterialTest, MatFileSetsEveryKindOfLine) {
    // Mixes comments, empty lines, extra spaces and a Windows line end with the valid lines, none
    // of which may change a value.
    write("looks/wood.mat",
          "# the table top\n"
          "shader = Universal Render Pipeline/Lit\n"
          "\n"
          "float _Glossiness = 0.5\r\n"
          "  int   _Mode =  -3  \n"
          "color _Color = 1 0.5 0\n"
          "color _EmissionColor = 0 0 1 0.25\n"
          "vector _Offset = 0 1\n"
          "vector Vector3_BB28AB1D = 1 2 3 4\n"
          "texture _MainTex = textures/wood.png\n"
          "offset _MainTex = 0.5 0\n"
          "scale _MainTex = 2 3\n"
          "offset _BaseMap = 0 0.25\n"
          "keyword _EMISSION\n"
          "keyword _NORMALMAP _ALPHATEST_ON\n");
    std::string error;
    auto material = assets.load<Material>("looks/wood.mat", error);
    ASSERT_TRUE(material) << error;
    // The name is the file name without folder and extension.
    EXPECT_EQ(material->name(), "wood");
    EXPECT_EQ(material->shaderName(), "Universal Render Pipeline/Lit");
    // A shader name that is not known does not stop the load. It is kept and merely reads as
    // unsupported.
    EXPECT_FALSE(material->shader().isSupported());
    EXPECT_EQ(material->getFloat("_Glossiness"), 0.5f);
    EXPECT_EQ(material->getInt("_Mode"), -3);
    // Only three numbers were given, so alpha becomes 1. This also reads _Color through its short
    // form.
    EXPECT_EQ(material->color(), Color(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(material->getColor("_EmissionColor"), Color(0.0f, 0.0f, 1.0f, 0.25f));
    // Components missing from a vector line become 0, unlike the alpha of a colour.
    EXPECT_EQ(material->getVector("_Offset"), Vector4(0, 1, 0, 0));
    EXPECT_EQ(material->getVector("Vector3_BB28AB1D"), Vector4(1, 2, 3, 4));
    auto wood = assets.load<Texture>("textures/wood.png", error);
    ASSERT_TRUE(wood) << error;
    // The same address means that both loads share one cached texture.
    EXPECT_EQ(material->mainTexture().get(), wood.get());
    EXPECT_EQ(material->mainTextureOffset(), Vector2(0.5f, 0.0f));
    EXPECT_EQ(material->getTextureScale("_MainTex"), Vector2(2.0f, 3.0f));
    EXPECT_EQ(material->getTextureOffset("_BaseMap"), Vector2(0.0f, 0.25f));
    // An offset line alone stores the offset without giving the property a texture.
    EXPECT_FALSE(material->getTexture("_BaseMap"));
    // The keywords come back sorted, and one line may name several.
    EXPECT_EQ(material->enabledKeywords(),
              (std::vector<std::string>{"_ALPHATEST_ON", "_EMISSION", "_NORMALMAP"}));

    // The material holds its textures: releasing unused assets keeps them.
    wood.reset();
    assets.releaseUnused();
    EXPECT_TRUE(material->mainTexture());
}

TEST_F(MaterialTest, ShaderDefaultsToStandard) {
    std::string error;
    // No database is needed as long as no line names a texture.
    auto material = Material::parse("float _X = 1", nullptr, error);
    ASSERT_TRUE(material) << error;
    EXPECT_EQ(material->shaderName(), "Standard");
    EXPECT_TRUE(material->shader().isSupported());
}

// The text is a whole file, and the error is what must follow the quoted path.
struct BadLine {
    const char* text;
    const char* error;
};

TEST_F(MaterialTest, BadLinesNameFileAndLine) {
    // A valid material, so that naming it as a texture fails because of its kind and not because
    // it is missing or broken.
    write("looks/other.mat", "float _X = 1\n");
    // Comments and empty lines are counted in the line numbers. A texture, its offset and its
    // scale may share a property name, but a repeated offset may not, nor may two different kinds
    // of value such as float and color. The first use is named in the message.
    const BadLine cases[] = {
        {"shader = Standard\nflaot _X = 1",
         "line 2: unknown line kind \"flaot\" (shader, keyword, float, int, color, vector, texture, offset "
         "or scale)"},
        {"float _X",
         "line 1: expected \"shader = <name>\", \"keyword <name>\" or \"<kind> <property> = <value>\", got "
         "\"float _X\""},
        {"= 1",
         "line 1: expected \"shader = <name>\", \"keyword <name>\" or \"<kind> <property> = <value>\", got "
         "\"= 1\""},
        {"# note\n\nfloat = 1", "line 3: float needs one property name before \"=\""},
        {"color My Color = 1 1 1", "line 1: color needs one property name before \"=\""},
        {"float _X = abc", "line 1: float _X: expected a number, got \"abc\""},
        {"float _X = 1\r\nfloat _Y = inf\r\n", "line 2: float _Y: expected a number, got \"inf\""},
        {"float _X = 1 2", "line 1: float _X: expected a number, got \"1 2\""},
        {"int _Mode = 1.5", "line 1: int _Mode: expected a whole number, got \"1.5\""},
        {"int _Mode = 99999999999", "line 1: int _Mode: expected a whole number, got \"99999999999\""},
        {"color _Color = 1 0.5", "line 1: color _Color: expected 3 or 4 numbers, got \"1 0.5\""},
        {"color _Color = 1 0 0 1 0", "line 1: color _Color: expected 3 or 4 numbers, got \"1 0 0 1 0\""},
        {"color _Color = 1 x 0", "line 1: color _Color: expected 3 or 4 numbers, got \"1 x 0\""},
        {"vector _V = 1", "line 1: vector _V: expected 2 to 4 numbers, got \"1\""},
        {"offset _MainTex = 1", "line 1: offset _MainTex: expected 2 numbers, got \"1\""},
        {"scale _MainTex = 1 2 3", "line 1: scale _MainTex: expected 2 numbers, got \"1 2 3\""},
        {"texture _MainTex =", "line 1: texture _MainTex: expected a texture path"},
        {"texture _MainTex = textures/none.png",
         "line 1: texture _MainTex: file \"textures/none.png\" does not exist"},
        {"texture _MainTex = ../wood.png",
         "line 1: texture _MainTex: path \"../wood.png\" leaves the content folder"},
        {"texture _MainTex = looks/other.mat",
         "line 1: texture _MainTex: \"looks/other.mat\" is a material, not a texture"},
        {"shader =", "line 1: shader needs a name"},
        {"shader Standard = x", "line 1: expected \"shader = <name>\""},
        {"shader = A\nshader = B", "line 2: shader given twice (first on line 1)"},
        {"float _X = 1\ncolor _X = 1 1 1", "line 2: _X given twice (first on line 1)"},
        {"offset _X = 1 1\nfloat _X = 1", "line 2: _X given twice (first on line 1)"},
        {"texture _MainTex = textures/wood.png\noffset _MainTex = 1 0\nscale _MainTex = 2 2\noffset _MainTex "
         "= 0 0",
         "line 4: _MainTex given twice (first on line 2)"},
        {"keyword", "line 1: keyword needs a name"},
        {"keyword _A = 1", "line 1: keyword lines take no \"=\""},
    };
    int index = 0;
    for (const BadLine& c : cases) {
        // Each case has its own path, so no case can be answered by what an earlier one loaded.
        const std::string path = "bad/" + std::to_string(index++) + ".mat";
        write(path, c.text);
        std::string error;
        EXPECT_EQ(assets.load<Material>(path, error), nullptr) << c.text;
        // Compares the whole message, so extra text would fail as well.
        EXPECT_EQ(error, "\"" + path + "\": " + c.error) << c.text;
        // A failed load must leave nothing in the cache under that path.
        EXPECT_FALSE(assets.isCached(path));
    }
}

TEST(Material, TexturesNeedADatabase) {
    std::string error;
    // The path is not even looked up here, because there is nothing to load it with.
    EXPECT_EQ(Material::parse("texture _MainTex = a.png", nullptr, error), nullptr);
    EXPECT_EQ(error, "line 1: texture _MainTex: no asset database to load textures from");
}

// Reading an absent property is no error. Each kind has a fixed answer, and zero fits all of them
// except the texture scale.
TEST(Material, MissingPropertiesReadAsNothing) {
    Material material;
    EXPECT_FALSE(material.hasProperty("_Nothing"));
    EXPECT_EQ(material.getFloat("_Nothing"), 0.0f);
    EXPECT_EQ(material.getInt("_Nothing"), 0);
    // Alpha is zero too, so this is not opaque black.
    EXPECT_EQ(material.getColor("_Nothing"), Color(0, 0, 0, 0));
    EXPECT_EQ(material.getVector("_Nothing"), Vector4::zero());
    EXPECT_FALSE(material.getTexture("_Nothing"));
    EXPECT_EQ(material.getTextureOffset("_Nothing"), Vector2(0, 0));
    // A scale of 1 leaves a texture as it is, where 0 would collapse it.
    EXPECT_EQ(material.getTextureScale("_Nothing"), Vector2(1, 1));
    EXPECT_FALSE(material.hasProperty("_Nothing")) << "reading does not make a property";
}

TEST(Material, KindsThatShareStorage) {
    Material material;
    // Colours and vectors are the same four numbers, so either getter reads what the other setter
    // wrote. Values above 1 are not clamped on the way.
    material.setColor("_Tint", Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(material.getVector("_Tint"), Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    material.setVector("_Tint", Vector4(1, 2, 3, 4));
    EXPECT_EQ(material.getColor("_Tint"), Color(1, 2, 3, 4));

    material.setInt("_Mode", 7);
    EXPECT_EQ(material.getFloat("_Mode"), 7.0f);
    material.setFloat("_Mode", 2.75f);
    // Whole numbers and floats share one value as well. Reading as an integer cuts towards zero,
    // so 2.75 gives 2 and -2.75 gives -2.
    EXPECT_EQ(material.getInt("_Mode"), 2);
    material.setFloat("_Mode", -2.75f);
    EXPECT_EQ(material.getInt("_Mode"), -2);
    material.setFloat("_Mode", 1e20f);
    // The value does not fit an int, where a plain conversion would be undefined, so it reads as
    // 0.
    EXPECT_EQ(material.getInt("_Mode"), 0);

    // Setting only the offset is enough to create the property.
    material.setTextureOffset("_BaseMap", Vector2(3, 0));
    EXPECT_TRUE(material.hasProperty("_BaseMap"));
    EXPECT_EQ(material.getTextureOffset("_BaseMap"), Vector2(3, 0));
    EXPECT_TRUE(material.hasProperty("_Tint"));
    EXPECT_TRUE(material.hasProperty("_Mode"));
}

// Sets through the short forms and reads by name, so both must reach the same entries: _MainTex
// and _Color.
TEST(Material, MainTextureAndColorAreNamedProperties) {
    Material material;
    auto texture = std::make_shared<Texture2D>(1, 1);
    material.setMainTexture(texture.get());
    material.setColor(Color::red());
    material.setMainTextureOffset(Vector2(0.5f, 0));
    EXPECT_EQ(material.getTexture("_MainTex").get(), texture.get());
    EXPECT_EQ(material.getColor("_Color"), Color::red());
    EXPECT_EQ(material.getTextureOffset("_MainTex"), Vector2(0.5f, 0));
}

TEST(Material, TextureReferencesAndSharedTextures) {
    Material material;
    auto kept = std::make_shared<Texture2D>(1, 1);
    // Taken before the move below, which leaves the pointer empty.
    const Texture* keptAddress = kept.get();
    material.setTexture("_Kept", std::shared_ptr<Texture>(std::move(kept)));
    auto borrowed = std::make_shared<Texture2D>(1, 1);
    // A Ref does not own its texture, so the local pointer remains the only owner.
    material.setTexture("_Borrowed", Ref<Texture>(borrowed.get()));
    EXPECT_EQ(material.getTexture("_Kept").get(), keptAddress);
    EXPECT_TRUE(material.getTexture("_Borrowed"));
    // Destroys the borrowed texture. The kept one lives on because its ownership was moved into
    // the material.
    borrowed.reset();
    EXPECT_TRUE(material.getTexture("_Kept")) << "the material owns a texture handed to it";
    EXPECT_TRUE(material.getTexture("_Borrowed").isMissing())
        << "a reference reads as missing once its texture is gone";

    // Clearing the texture does not remove the property, which is still reported as present.
    material.setTexture("_Kept", nullptr);
    EXPECT_FALSE(material.getTexture("_Kept"));
    EXPECT_TRUE(material.hasProperty("_Kept"));
}

// Checks that an instance starts with the same values, and then that a change on either side does
// not reach the other.
TEST(Material, InstanceIsAnIndependentCopy) {
    Material shared(Shader("Unlit/Color"));
    shared.setName("Lungs");
    shared.setColor(Color::white());
    shared.setFloat("_Cutoff", 0.5f);
    shared.setTextureOffset("_MainTex", Vector2(1, 0));
    shared.enableKeyword("_EMISSION");

    // The instance gets its own id and a marked name, so it can be told from the original.
    auto instance = Material::instantiate(shared);
    EXPECT_EQ(instance->name(), "Lungs (Instance)");
    EXPECT_NE(instance->instanceId(), shared.instanceId());
    EXPECT_EQ(instance->shaderName(), "Unlit/Color");
    EXPECT_EQ(instance->color(), Color::white());
    EXPECT_EQ(instance->getFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(instance->getTextureOffset("_MainTex"), Vector2(1, 0));
    EXPECT_TRUE(instance->isKeywordEnabled("_EMISSION"));

    // Changes each kind of state once, since a single container shared by both would show in the
    // checks on the original.
    instance->setColor(Color(1, 1, 1, 0.5f));
    instance->setFloat("_Cutoff", 0.25f);
    instance->setTextureOffset("_MainTex", Vector2(2, 0));
    instance->disableKeyword("_EMISSION");
    instance->setShader(Shader("Standard"));
    EXPECT_EQ(shared.color(), Color::white());
    EXPECT_EQ(shared.getFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(shared.getTextureOffset("_MainTex"), Vector2(1, 0));
    EXPECT_TRUE(shared.isKeywordEnabled("_EMISSION"));
    EXPECT_EQ(shared.shaderName(), "Unlit/Color");

    // The other direction: a property added to the original later must not appear in the instance.
    shared.setFloat("_Other", 1.0f);
    EXPECT_FALSE(instance->hasProperty("_Other"));

    // Plain copying keeps the name without the instance mark.
    Material copy(shared);
    EXPECT_EQ(copy.name(), "Lungs");
    EXPECT_TRUE(copy.assetPath().empty());
}

TEST(Material, Keywords) {
    Material material;
    // Disabling a keyword that was never enabled does nothing.
    material.disableKeyword("_ABSENT");
    material.enableKeyword("_B");
    material.enableKeyword("_A");
    material.enableKeyword("_B");
    // Enabled as B, A, B, yet listed once each and in sorted order.
    EXPECT_EQ(material.enabledKeywords(), (std::vector<std::string>{"_A", "_B"}));
    material.disableKeyword("_B");
    EXPECT_FALSE(material.isKeywordEnabled("_B"));
    EXPECT_TRUE(material.isKeywordEnabled("_A"));
    EXPECT_FALSE(material.isKeywordEnabled("_a")) << "keywords are case-sensitive";
}

TEST(Shader, FindsOnlyKnownNames) {
    ASSERT_TRUE(Shader::find("Standard"));
    EXPECT_EQ(Shader::find("Standard")->name(), "Standard");
    EXPECT_TRUE(Shader::find("Hidden/Internal-Colored"));
    // Names must match exactly, including upper and lower case.
    EXPECT_FALSE(Shader::find("standard"));
    EXPECT_FALSE(Shader::find("Shader Graphs/Dissolve"));
    EXPECT_TRUE(Shader::fallback().isSupported());

    // Adds the name to the known ones, so the check above that it is unknown must come before this
    // call.
    Shader::declare("Shader Graphs/Dissolve");
    EXPECT_TRUE(Shader::find("Shader Graphs/Dissolve"));
    EXPECT_TRUE(Shader("Shader Graphs/Dissolve").isSupported());
}

// Reaches the material through its type description, as code does that knows only names of types
// and fields.
TEST(Material, IsRegisteredWithItsProperties) {
    const TypeInfo* type = TypeRegistry::instance().findByName("Material");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->isA(TypeRegistry::instance().find<Asset>()));
    Material material;
    // The field is given the object's address and a generic value, and must end up in the same
    // property as setColor.
    type->findField("color")->set(&material, Value(Color::green()));
    EXPECT_EQ(material.getColor("_Color"), Color::green());
    // The shader reads as its name, a plain string value. A new material has the standard one.
    EXPECT_EQ(type->findField("shader")->get(&material), Value("Standard"));
    Texture2D texture(1, 1);
    // A texture travels as an object handle, and the material must resolve it to the same object.
    type->findField("mainTexture")->set(&material, Value::object(texture.handle()));
    EXPECT_EQ(material.mainTexture().get(), &texture);
}

}  // namespace
}  // namespace arbook::engine
