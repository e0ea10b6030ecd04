// Renderers: the shared material against the per-object copy, visibility,
// mesh filters, and renderers as scene files make them.
#include "platform/render/renderer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/png_image.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/content.hpp"
#include "platform/scene/scene_description.hpp"
#include "platform/scene/scene_file.hpp"
#include "support/content_folder.hpp"

namespace arbook::engine {
namespace {

const Color red(1, 0, 0, 1);
const Color green(0, 1, 0, 1);
const Color blue(0, 0, 1, 1);

// The world is a member so that it exists before a test body calls GameObject::create, which is
// given no world. The wood material is declared after it and so is destroyed first.
class RendererTest : public ::testing::Test {
public:
    RendererTest() {
        wood->setName("Wood");
        wood->setColor(red);
    }
    MeshRenderer& renderer(const std::string& name) {
        auto& r = GameObject::create(name).addComponent<MeshRenderer>();
        // The Ref is built from a raw pointer, so the renderer does not own the material. The
        // fixture's shared_ptr keeps it alive, which lets a later test take it away with
        // wood.reset().
        r.setSharedMaterial(Ref<Material>(wood.get()));
        return r;
    }

    World world;
    std::shared_ptr<Material> wood = std::make_shared<Material>();
};

TEST_F(RendererTest, MaterialIsAPerObjectCopyOfTheSharedOne) {
    MeshRenderer& first = renderer("First");
    MeshRenderer& second = renderer("Second");
    EXPECT_EQ(first.sharedMaterial(), wood.get());
    EXPECT_FALSE(first.hasMaterialInstance());

    // A change to the shared material before the first access is what the copy starts from.
    wood->setColor(green);
    // The first call to material() makes the copy. Wood was red when the renderer was set up and
    // is green by now, so a green copy shows that it is taken at this access and not at
    // setSharedMaterial.
    Material& own = first.material();
    EXPECT_NE(&own, wood.get());
    EXPECT_EQ(own.name(), "Wood (Instance)");
    EXPECT_EQ(own.color(), green);
    EXPECT_TRUE(first.hasMaterialInstance());
    EXPECT_EQ(&first.material(), &own) << "later accesses give the same copy";
    EXPECT_EQ(first.sharedMaterial(), &own) << "the renderer now draws with its copy";

    // Writing to the copy must reach neither the wood material nor the second renderer, which has
    // not asked for a copy and still points at wood.
    own.setColor(Material::colorName, blue);
    EXPECT_EQ(wood->color(), green);
    EXPECT_EQ(second.sharedMaterial(), wood.get());
    EXPECT_EQ(second.sharedMaterial()->color(), green);

    // The shared material no longer reaches the renderer that has its own copy.
    wood->setColor(red);
    EXPECT_EQ(first.material().color(), blue);

    // Every renderer gets a copy of its own.
    Material& other = second.material();
    // Wood is red again by now, so the second copy starts red while the first stays blue. Two
    // renderers of one shared material end up with separate copies.
    EXPECT_NE(&other, &own);
    EXPECT_EQ(other.color(), red);
}

TEST_F(RendererTest, SettingASharedMaterialDropsTheCopy) {
    MeshRenderer& r = renderer("Object");
    // Calling material() first gives the renderer a copy, so the next assignment has something to
    // drop.
    r.material().setColor(blue);
    auto stone = std::make_shared<Material>();
    r.setSharedMaterial(Ref<Material>(stone.get()));
    EXPECT_FALSE(r.hasMaterialInstance());
    EXPECT_EQ(r.sharedMaterial(), stone.get());
    // No colour was ever set on stone, so it reads as all zeros. Blue here would mean that the
    // dropped copy had leaked into the new shared material.
    EXPECT_EQ(stone->color(), Color(0, 0, 0, 0));
}

TEST_F(RendererTest, WithoutAMaterialTheCopyIsADefaultOne) {
    auto& r = GameObject::create("Bare").addComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(r.sharedMaterial(), nullptr);
    // With nothing to copy, material() still returns a usable reference: it starts from a default
    // material, and the name gets the same suffix as any other copy.
    Material& own = r.material();
    EXPECT_EQ(own.name(), "Default-Material (Instance)");
    EXPECT_EQ(own.shaderName(), "Standard");

    // A shared material that is gone reads as none, too.
    MeshRenderer& orphan = renderer("Orphan");
    // This drops the owning pointer while the renderer still holds its Ref. The Ref must then read
    // as null instead of dangling, and material() falls back to the default just as it does for a
    // renderer that never had one.
    wood.reset();
    EXPECT_EQ(orphan.sharedMaterial(), nullptr);
    EXPECT_EQ(orphan.material().name(), "Default-Material (Instance)");
}

TEST_F(RendererTest, AnOwnedSharedMaterialStaysAlive) {
    auto& r = GameObject::create("Object").addComponent<MeshRenderer>();
    auto made = std::make_shared<Material>();
    made->setColor(green);
    // The raw pointer is kept for the identity check, because made is empty after the move below.
    Material* raw = made.get();
    // Passing the shared_ptr itself, not a Ref built from a raw pointer, hands over ownership.
    // From here on the renderer keeps the material alive.
    r.setSharedMaterial(std::move(made));
    EXPECT_EQ(r.sharedMaterial(), raw);
    EXPECT_EQ(r.sharedMaterial()->color(), green);
}

TEST_F(RendererTest, VisibleOnlyWhenEnabledAndActiveInTheHierarchy) {
    struct Case {
        bool enabled, selfActive, parentActive, visible;
    };
    // The first row has every switch on, and each later row turns off exactly one, so a failure
    // points at the condition that was missed.
    const Case cases[] = {
        {true, true, true, true},
        {false, true, true, false},
        {true, false, true, false},
        {true, true, false, false},
    };
    for (const Case& c : cases) {
        auto& parent = GameObject::create("Parent");
        auto& child = GameObject::create("Child");
        child.transform().setParent(&parent.transform(), false);
        auto& r = child.addComponent<MeshRenderer>();
        r.setEnabled(c.enabled);
        child.setActive(c.selfActive);
        // In the last row the child is itself active and its renderer enabled, yet the inactive
        // parent must hide it. Reading the child's own flag would not be enough.
        parent.setActive(c.parentActive);
        EXPECT_EQ(r.isVisible(), c.visible)
            << "enabled " << c.enabled << ", active " << c.selfActive << ", parent active " << c.parentActive;
    }
}

// The tracking layer switches a target's renderers through their common base.
TEST_F(RendererTest, FoundThroughTheBaseIncludingInactiveChildren) {
    auto& target = GameObject::create("Target");
    auto& model = GameObject::create("Model");
    model.transform().setParent(&target.transform(), false);
    model.addComponent<MeshRenderer>();
    auto& skin = GameObject::create("Skin");
    skin.transform().setParent(&target.transform(), false);
    skin.addComponent<SkinnedMeshRenderer>();
    skin.setActive(false);

    // With false the inactive Skin is left out, which leaves the renderer on Model. With true both
    // are found, although they are of different derived types.
    EXPECT_EQ(target.getComponentsInChildren<Renderer>(false).size(), 1u);
    auto all = target.getComponentsInChildren<Renderer>(true);
    ASSERT_EQ(all.size(), 2u);
    // Switched off through the base pointer and read back below through the derived types, so both
    // views must share one enabled state.
    for (Renderer* r : all) r->setEnabled(false);
    EXPECT_FALSE(model.getComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(skin.getComponent<SkinnedMeshRenderer>()->enabled());
}

TEST_F(RendererTest, MeshFilterCopiesItsMeshOnAccess) {
    auto& filter = GameObject::create("Box").addComponent<MeshFilter>();
    auto cube = Mesh::primitive(PrimitiveType::Cube);
    filter.setSharedMesh(Ref<Mesh>(cube.get()));
    EXPECT_EQ(filter.sharedMesh().get(), cube.get());

    Mesh& own = filter.mesh();
    // The copy has its own identity but equal geometry, and it replaces the original as the
    // filter's shared mesh, much as material() does for renderers.
    EXPECT_NE(&own, cube.get());
    EXPECT_EQ(own.name(), "Cube Instance");
    EXPECT_EQ(own.vertices(), cube->vertices());
    EXPECT_EQ(own.normals(), cube->normals());
    EXPECT_EQ(own.uv(), cube->uv());
    EXPECT_EQ(own.triangles(), cube->triangles());
    EXPECT_EQ(own.bounds(), cube->bounds());
    EXPECT_EQ(filter.sharedMesh().get(), &own);

    // The built-in cube is shared by everything that draws it: the copy leaves it alone.
    own.clear();
    // A cube has 6 faces with 4 corners each, so 24 vertices. If the copy shared its arrays with
    // the original, clear() would have emptied the cube as well.
    EXPECT_EQ(cube->vertexCount(), 24);

    // A filter that was never given a mesh hands out an empty one, so callers of mesh() need no
    // null check.
    auto& empty = GameObject::create("Empty").addComponent<MeshFilter>();
    EXPECT_EQ(empty.mesh().vertexCount(), 0);
}

TEST(RendererRegistration, TypesAndFieldsAreKnown) {
    auto& registry = TypeRegistry::instance();
    const TypeInfo* renderer = registry.findByName("Renderer");
    // An ASSERT, because the table below uses this pointer as the expected base type.
    ASSERT_TRUE(renderer);
    struct Case {
        const char* type;
        const TypeInfo* base;
        const char* field;
    };
    // Scene files name types and fields as text, so these strings are part of the file format:
    // renaming one breaks scenes that use it. MeshFilter is checked against Component because it
    // draws nothing itself.
    const Case cases[] = {
        {"MeshRenderer", renderer, "sharedMaterial"},
        {"MeshRenderer", renderer, "enabled"},
        {"SkinnedMeshRenderer", renderer, "sharedMesh"},
        {"SkinnedMeshRenderer", renderer, "sharedMaterial"},
        {"MeshFilter", registry.findByName("Component"), "sharedMesh"},
    };
    for (const Case& c : cases) {
        const TypeInfo* type = registry.findByName(c.type);
        ASSERT_TRUE(type) << c.type;
        EXPECT_EQ(type->kind(), TypeKind::Component) << c.type;
        EXPECT_TRUE(type->isA(c.base)) << c.type;
        const FieldInfo* field = type->findField(c.field);
        // Stops the test before the null pointer would be read on the next line.
        ASSERT_TRUE(field) << c.type << "." << c.field;
        EXPECT_TRUE(field->writable) << c.type << "." << c.field;
    }
}

// Runs scene text through the reader into a live world. Member order matters: assets refers to a
// service that lives inside world, so world must be declared first, and folder comes before both
// so that the files outlast them.
class RendererSceneFileTest : public ::testing::Test {
public:
    RendererSceneFileTest() {
        assets.setContentRoot(folder.root());
        folder.write("materials/red.mat", "shader = Unlit/Color\ncolor _Color = 1 0 0\n");
    }
    // The made scene, or null with the problems reported.
    bool load(const std::string& sceneText) {
        folder.write("scenes/Models.json", sceneText);
        // The reader is local and gone when load returns. Materials it loaded must therefore be
        // held elsewhere, which the first test checks.
        ContentReader reader(assets);
        auto description = reader.readScene("scenes/Models.json");
        // Problems are copied out before the early return, so a failed load can still be explained
        // by the caller. They are appended, so a test that loads repeatedly must clear the list
        // itself.
        for (const auto& problem : reader.problems()) problems.push_back(problem.text());
        if (!description) return false;
        Scene& scene = world.createScene("Models");
        world.beginBatch();
        description->instantiate(scene);
        world.endBatch();
        return true;
    }

    scene_test::ContentFolder folder;
    World world;
    AssetDatabase& assets = world.service<AssetDatabase>();
    std::vector<std::string> problems;
};

TEST_F(RendererSceneFileTest, MaterialAssetsReachTheRenderers) {
    // Both objects name the same material path. The component's enabled flag stands beside
    // "fields", not inside it.
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Ball", "components": [
        {"type": "MeshFilter"},
        {"type": "MeshRenderer", "fields": {"sharedMaterial": {"asset": "materials/red.mat"}}}]},
      {"name": "Hidden", "components": [
        {"type": "MeshRenderer", "enabled": false, "fields": {"sharedMaterial": {"asset": "materials/red.mat"}}}]}
    ]})"))
        << ::testing::PrintToString(problems);

    auto* ball = GameObject::find("Ball")->getComponent<MeshRenderer>();
    auto* hidden = GameObject::find("Hidden")->getComponent<MeshRenderer>();
    ASSERT_TRUE(ball && hidden);
    Material* shared = ball->sharedMaterial();
    ASSERT_TRUE(shared) << "the material outlives the reader that loaded it";
    EXPECT_EQ(shared->shaderName(), "Unlit/Color");
    EXPECT_EQ(shared->color(), red);
    EXPECT_EQ(hidden->sharedMaterial(), shared) << "one path, one shared material";
    EXPECT_TRUE(ball->isVisible());
    EXPECT_FALSE(hidden->isVisible());

    // Ball takes its own copy here, so turning it blue must leave the asset that Hidden still uses
    // red.
    ball->material().setColor(blue);
    EXPECT_EQ(hidden->sharedMaterial()->color(), red);
}

TEST_F(RendererSceneFileTest, AMissingOrWrongAssetIsRefused) {
    DecodedImage image;
    image.width = image.height = 2;
    // 2 x 2 pixels with 4 bytes each make 16 bytes. The picture has to be a valid PNG, so that it
    // is refused for being the wrong type and not for failing to decode.
    image.rgba.assign(16, 255);
    std::vector<std::uint8_t> png;
    std::string error;
    ASSERT_TRUE(encodePng(image, png, error)) << error;
    folder.write("textures/wood.png", std::string(png.begin(), png.end()));

    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"materials/missing.mat", "missing.mat"},
        {"textures/wood.png", "expected a Material asset"},
    };
    for (const Case& c : cases) {
        problems.clear();
        // The scene text is joined from three pieces, with the path of the case placed between the
        // quotes of the "asset" value.
        EXPECT_FALSE(load(std::string(R"({"objects": [{"name": "Ball", "components": [
          {"type": "MeshRenderer", "fields": {"sharedMaterial": {"asset": ")") +
                          c.path + R"("}}}]}]})"))
            << c.path;
        // Exactly one problem is expected, and it must name both the field and the cause, so that
        // the author of a scene can find the mistake.
        ASSERT_EQ(problems.size(), 1u) << c.path;
        EXPECT_NE(problems[0].find("sharedMaterial"), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.message), std::string::npos) << problems[0];
    }
}

}  // namespace
}  // namespace arbook::engine
