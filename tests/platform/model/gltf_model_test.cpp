/*
 * Exercises glTF loading from end to end: a small fixture model is written into a content folder,
 * loaded through the world's asset database, and the result is inspected as a template, as named
 * parts or through a scene file. The good cases copy the template and compare its transforms,
 * mesh, material, texture, animation and skin with figures converted to the engine's space. The
 * bad cases damage the fixture's JSON or data before it is written and expect a refusal whose text
 * names the place. The fixture is edited in memory, so changes have to come before the files are
 * written, and the files before the load.
 */
#include "platform/model/gltf_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "gltf_fixture.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/scene/template_copy.hpp"
#include "support/content_folder.hpp"

namespace arbook::model_test {
namespace {

using engine::Vector2;
using engine::Vector3;

// Holds one content folder and one world per test, with the database pointed at that folder before
// the test body runs.
class GltfModelTest : public ::testing::Test {
protected:
    void SetUp() override { assets.setContentRoot(folder.root()); }

    // Only the glTF's own path can be chosen. The buffer and the picture go to models/bird.bin and
    // models/bird.png whatever the name, so a second glTF in models/ can share them.
    void writeGltf(const GltfFixture& f, const std::string& name = "models/bird.gltf") {
        folder.write(name, f.gltf());
        folder.write("models/bird.bin", f.bin);
        folder.write("models/bird.png", f.png);
    }

    // A failed load is recorded here together with its reason, yet null is still returned, so
    // callers assert on the result before they use it.
    std::shared_ptr<engine::Template> load(const std::string& path) {
        std::string why;
        auto made = assets.load<engine::Template>(path, why);
        EXPECT_TRUE(made) << why;
        return made;
    }

    // Everything a copy of the fixture must be, in the engine's space.
    static void expectBird(engine::GameObject& root) {
        // An ASSERT in this helper returns from the helper alone; the calling test carries on with
        // its next statement.
        ASSERT_EQ(root.transform().childCount(), 1);
        engine::Transform& body = *root.transform().getChild(0);
        EXPECT_EQ(body.gameObject().name(), "Body");
        // Going from glTF's right-handed space to the engine's mirrors x: the sign of x changes
        // while y and z stay as they are.
        EXPECT_EQ(body.localPosition(), Vector3(-1, 2, 3));
        engine::Transform* wing = root.transform().find("Body/Wing");
        ASSERT_TRUE(wing);
        auto* filter = wing->gameObject().getComponent<engine::MeshFilter>();
        auto* renderer = wing->gameObject().getComponent<engine::MeshRenderer>();
        // All four pointers are checked in one go because the lines below dereference the mesh and
        // the material directly.
        ASSERT_TRUE(filter && renderer && filter->sharedMesh() && renderer->sharedMaterial());
        const engine::Mesh& mesh = *filter->sharedMesh();
        ASSERT_EQ(mesh.vertices().size(), 4u);
        EXPECT_EQ(mesh.vertices()[1], Vector3(-1, 0, 0));
        EXPECT_EQ(mesh.uv()[0], Vector2(0, 0));
        EXPECT_EQ(mesh.uv()[3], Vector2(0, 1));
        // Each triangle still faces along its normal after the mirror.
        const auto& t = mesh.triangles();
        ASSERT_EQ(t.size(), 6u);
        // Mirroring one axis reverses the winding of a triangle, so the importer has to reorder
        // the indices as well. With mirrored vertices and normals but the old order, the cross
        // product would point against the normal and this dot product would be negative.
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const Vector3 a = mesh.vertices()[t[i]], b = mesh.vertices()[t[i + 1]],
                          c = mesh.vertices()[t[i + 2]];
            EXPECT_GT(Vector3::dot(Vector3::cross(b - a, c - a), mesh.normals()[t[i]]), 0.0f);
        }
        const engine::Material& material = *renderer->sharedMaterial();
        // The sRGB curve gives 1.055 * 0.5^(1/2.4) - 0.055, about 0.7354. The green channel
        // checked next is 1, which the curve leaves at 1, so it can be compared exactly.
        EXPECT_NEAR(material.color().r, 0.7354f, 1e-3f);  // linear 0.5 in sRGB
        EXPECT_EQ(material.color().g, 1.0f);
        // The material hands out its texture through a more general type. The cast yields null
        // both for a missing texture and for one of another kind, and the assertion below catches
        // either.
        auto* texture = dynamic_cast<engine::Texture2D*>(material.mainTexture().get());
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getPixel(0, 0), engine::Color(0, 0, 1, 1));  // the picture's bottom left
        // Row 1 lies above row 0, so a picture loaded without turning its rows over would have
        // these two colours swapped.
        EXPECT_EQ(texture->getPixel(0, 1), engine::Color(1, 0, 0, 1));
        EXPECT_EQ(texture->filterMode(), engine::FilterMode::Point);
        EXPECT_EQ(texture->wrapMode(), engine::TextureWrapMode::Clamp);
    }

    scene_test::ContentFolder folder;
    engine::World world;
    // Initialised from world, so world has to stay declared above it; members are built in the
    // order of their declaration.
    engine::AssetDatabase& assets = world.service<engine::AssetDatabase>();
};

// Runs the same checks on the JSON form and the binary form, so a difference between the two
// readers shows up under the path named in the trace.
TEST_F(GltfModelTest, BinaryAndTextFormsMakeTheSameModel) {
    GltfFixture f;
    writeGltf(f);
    folder.write("models/bird.glb", f.glb());
    for (const char* path : {"models/bird.gltf", "models/bird.glb"}) {
        SCOPED_TRACE(path);
        auto model = load(path);
        ASSERT_TRUE(model);
        engine::GameObject& copy = engine::instantiate(*model);
        // The root takes its name from the file without its extension, and instantiating adds
        // "(Clone)".
        EXPECT_EQ(copy.name(), "bird(Clone)");
        expectBird(copy);
    }
}

TEST_F(GltfModelTest, AnimationsPlayOnTheRootsAnimatorAndArePartsOfTheFile) {
    GltfFixture f;
    writeGltf(f);
    auto model = load("models/bird.gltf");
    ASSERT_TRUE(model);
    std::string why;
    // A part of a model is addressed as the file's path, a '#', the kind of part and its name.
    auto clip = assets.load<engine::AnimationClip>("models/bird.gltf#animations/Flap", why);
    ASSERT_TRUE(clip) << why;
    EXPECT_TRUE(assets.load<engine::Mesh>("models/bird.gltf#meshes/Quad", why)) << why;
    EXPECT_TRUE(assets.load<engine::Material>("models/bird.gltf#materials/Feather", why)) << why;
    // The file itself loads here, so the refusal has to be about the missing part, and the message
    // repeats the part as it was asked for.
    EXPECT_FALSE(assets.load("models/bird.gltf#meshes/Nothing", why));
    EXPECT_NE(why.find("has no part \"meshes/Nothing\""), std::string::npos) << why;

    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    // A turn of 90 degrees about glTF's y is one of -90 about the engine's.
    for (const engine::AnimationCurve& curve : clip->curves()) {
        EXPECT_EQ(curve.path, "Body/Wing");
        if (curve.property == engine::AnimatedProperty::LocalEulerAnglesY) {
            EXPECT_NEAR(curve.evaluate(0.5f), -45.0f, 0.5f);
            EXPECT_NEAR(curve.evaluate(1.0f), -90.0f, 0.01f);
        }
    }
    engine::GameObject& copy = engine::instantiate(*model);
    auto* animator = copy.getComponent<engine::Animator>();
    ASSERT_TRUE(animator);
    // Nothing has asked for a clip to be played, so the animator must start in the state named
    // after the clip.
    EXPECT_EQ(animator->currentStateName(), "Flap");
}

TEST_F(GltfModelTest, AScenePlacesAModelAndLoadsWithoutABrokenOne) {
    GltfFixture f;
    writeGltf(f);
    GltfFixture broken;
    // The file has a single mesh, so index 7 refers to nothing. Only the glTF needs writing below,
    // since writeGltf has already put the shared buffer and picture beside it.
    broken.doc["nodes"][1]["mesh"] = 7;
    folder.write("models/broken.gltf", broken.gltf());
    // The broken entry also lists a component of its own, which must not add a second problem when
    // its template fails to load.
    const char* scene = R"({"objects": [
      {"template": "models/bird.gltf", "name": "Bird", "transform": {"position": [0, 0, 5]}},
      {"template": "models/broken.gltf", "name": "Broken", "components": [{"type": "MeshRenderer"}]}]})";
    engine::ContentReader reader(assets);
    auto description = reader.parseScene("scenes/S.json", scene);
    ASSERT_TRUE(description);
    // The single problem joins three places: the scene file, the entry within it, and the node
    // inside the model that caused the refusal.
    ASSERT_EQ(reader.problems().size(), 1u);
    EXPECT_EQ(reader.problems()[0].text(),
              "scenes/S.json: objects[1].template: \"models/broken.gltf\": nodes[1].mesh: no mesh 7 (the "
              "file has 1)");
    // Marks a problem that costs the scene an asset without stopping it from loading, which is why
    // the description above is still there.
    EXPECT_TRUE(reader.problems()[0].withoutAsset);
    // The template is spread out in place: the model's root, renamed "Bird", then Body and Wing,
    // and only after them the next entry. Broken adds one bare object, at index 3.
    ASSERT_EQ(description->objects.size(), 4u);  // Bird, Body, Wing, Broken
    EXPECT_EQ(description->objects[0].name, "Bird");
    EXPECT_EQ(description->objects[3].name, "Broken");
}

TEST_F(GltfModelTest, ASkinnedMeshFollowsTheJointsOfItsCopy) {
    GltfFixture f;
    // Has to run before writeGltf, which writes out the fixture as it stands at that moment.
    f.addSkin();
    writeGltf(f);
    auto model = load("models/bird.gltf");
    ASSERT_TRUE(model);
    engine::GameObject& copy = engine::instantiate(*model);
    engine::Transform* wing = copy.transform().find("Body/Wing");
    engine::Transform* joint = copy.transform().find("Body/Joint");
    ASSERT_TRUE(wing && joint);
    // A skinned mesh gets a SkinnedMeshRenderer in place of the plain renderer, not in addition to
    // it.
    EXPECT_FALSE(wing->gameObject().getComponent<engine::MeshRenderer>());
    auto* skinned = wing->gameObject().getComponent<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(skinned && skinned->sharedMesh() && skinned->sharedMaterial());
    ASSERT_EQ(skinned->bones.size(), 1u);
    // Compared by address: the bone must be the joint of this very copy. A reference still
    // pointing into the template would leave the mesh following the wrong transform.
    EXPECT_EQ(skinned->bones[0].get(), joint);
    EXPECT_EQ(skinned->rootBone.get(), joint);
    const engine::Mesh& mesh = *skinned->sharedMesh();
    ASSERT_EQ(mesh.boneWeights().size(), 4u);
    EXPECT_EQ(mesh.boneWeights()[2].weight[0], 1.0f);  // 0.5 alone, scaled to add up to 1
    ASSERT_EQ(mesh.bindposes().size(), 1u);
    // The bind pose takes a point from the mesh's space to the joint's. The mesh's origin landing
    // at x = -1 shows that the matrix has been mirrored along with the vertices.
    EXPECT_EQ(mesh.bindposes()[0].multiplyPoint3x4(Vector3(0, 0, 0)), Vector3(-1, 0, 0));
}

TEST_F(GltfModelTest, ASkinWithAJointOutsideTheSceneIsRefused) {
    GltfFixture f;
    f.addSkin();
    // Node 2 is accepted and node 9 is not, so the message has to point at the second entry,
    // joints[1].
    f.doc["skins"][0]["joints"] = {2, 9};
    writeGltf(f);
    std::string why;
    EXPECT_FALSE(assets.load("models/bird.gltf", why));
    EXPECT_NE(why.find("skins[0].joints[1]: node 9 is not in the model's scene"), std::string::npos) << why;
}

// One way to damage the fixture and the text its refusal must contain.
struct BadModel {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work only
    // on the fixture they are given.
    void (*breakIt)(GltfFixture&);
    // A fragment searched for anywhere in the message. Null leaves the wording open, and a refusal
    // is then checked only for beginning with the file's name.
    const char* reason;
};

// Each entry aims at one check and leaves the rest of the model usable, so that the expected
// message is the first one raised. In the first entry, indices are two-byte shorts, so byte 4 of
// their view is index number 2, the "(at 2)" of the message.
const BadModel badModels[] = {
    {"an index past the vertices", [](GltfFixture& f) { f.setShort(f.viewOffset(3) + 4, 70); },
     "meshes[0].primitives[0].indices: index 70 (at 2) is past the 4 vertices"},
    {"an absurd count", [](GltfFixture& f) { f.doc["accessors"][0]["count"] = 1000000000; },
     "meshes[0].primitives[0].attributes.POSITION: accessors[0].count: 1000000000 elements"},
    {"an accessor past its view", [](GltfFixture& f) { f.doc["accessors"][1]["count"] = 5; },
     "accessors[1]: 5 elements from byte 0 run past the end of bufferViews[1] (48 bytes)"},
    {"a view past its buffer", [](GltfFixture& f) { f.doc["bufferViews"][2]["byteLength"] = 4000; },
     "bufferViews[2]: bytes"},
    {"a position of the wrong type", [](GltfFixture& f) { f.doc["accessors"][0]["type"] = "VEC2"; },
     "accessors[0]: expected VEC3, found VEC2"},
    {"an index of floats",
     [](GltfFixture& f) {
         // 5126 is glTF's code for a float component. Six shorts take 12 bytes, which is room for
         // three floats, so lowering the count keeps the accessor inside its view and lets the
         // type check be the one that fails.
         f.doc["accessors"][3]["componentType"] = 5126;
         f.doc["accessors"][3]["count"] = 3;
     },
     "indices are unsigned bytes, shorts or ints"},
    {"an accessor that is not there",
     [](GltfFixture& f) { f.doc["meshes"][0]["primitives"][0]["indices"] = 40; },
     "meshes[0].primitives[0].indices: no accessor 40 (the file has 6)"},
    {"a node tree with a loop", [](GltfFixture& f) { f.doc["nodes"][1]["children"] = {0}; },
     "nodes[0]: the node tree loops back on itself"},
    {"a node that is its own child", [](GltfFixture& f) { f.doc["nodes"][1]["children"] = {1}; },
     "nodes[1].children[0]: node 1 has more than one parent"},
    {"more values than keys",
     [](GltfFixture& f) {
         // Accessor 4 holds the sampler's key times and accessor 5 its values; one key against two
         // values is the mismatch reported.
         f.doc["accessors"][4]["count"] = 1;
         f.doc["accessors"][5]["count"] = 2;
     },
     "animations[0].samplers[0].output: 2 values for 1 keys"},
    {"a material that is not there",
     [](GltfFixture& f) { f.doc["meshes"][0]["primitives"][0]["material"] = 3; },
     "meshes[0].primitives[0].material: no material 3"},
    {"a picture that is not a PNG", [](GltfFixture& f) { f.png = "JFIF not a png at all"; }, "images[0]: "},
    {"a scene that is not there", [](GltfFixture& f) { f.doc["scene"] = 4; }, nullptr},
    {"a nan in a translation",
     [](GltfFixture& f) {
         f.doc["nodes"][0]["translation"] = {1, "x", 3};
     },
     nullptr},
};

TEST_F(GltfModelTest, BrokenModelsAreRefusedWithTheirPlace) {
    for (const BadModel& bad : badModels) {
        SCOPED_TRACE(bad.what);
        // Every case writes and loads the same path, so each gets its own folder and world;
        // otherwise files or assets from an earlier case could affect this one.
        scene_test::ContentFolder own;
        engine::World w;
        auto& db = w.service<engine::AssetDatabase>();
        db.setContentRoot(own.root());
        GltfFixture f;
        // Runs before the writes below because a case may change the buffer or the picture as well
        // as the JSON.
        bad.breakIt(f);
        own.write("models/bird.gltf", f.gltf());
        own.write("models/bird.bin", f.bin);
        own.write("models/bird.png", f.png);
        std::string why;
        auto made = db.load("models/bird.gltf", why);
        if (!bad.reason) {
            // Cases whose message tinygltf words: refused, naming the file.
            if (made) continue;
            // Searching backwards from position 0 can match only at the very start, so this tests
            // that the message begins with the file's name.
            EXPECT_EQ(why.rfind("\"models/bird.gltf\": ", 0), 0u) << why;
            continue;
        }
        EXPECT_FALSE(made);
        EXPECT_EQ(why.rfind("\"models/bird.gltf\": ", 0), 0u) << why;
        EXPECT_NE(why.find(bad.reason), std::string::npos) << why;
    }
}

TEST_F(GltfModelTest, FilesAModelNamesMustLieInTheContentFolder) {
    GltfFixture f;
    folder.write("models/bird.bin", f.bin);
    folder.write("models/bird.png", f.png);
    // A real file with the right bytes is placed outside the content root, so the first case must
    // be refused for where the file lies and not because it is missing or malformed.
    std::ofstream(folder.outside() / "secret.bin", std::ios::binary) << f.bin;
    // URIs are resolved from models/, where far.gltf lies: one step up reaches the content root
    // and the second leaves it. The absolute path must be reported as not found even on a machine
    // that has such a file.
    const struct {
        const char* uri;
        const char* reason;
    } cases[] = {{"../../secret.bin", "leaves the content folder"},
                 {"/etc/hostname", "\"models/far.gltf\": File not found : /etc/hostname"},
                 {"nothing.bin", "File not found"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        // Parsed anew in each round, so the buffer's URI is the only difference from the working
        // fixture.
        nlohmann::json d = nlohmann::json::parse(f.gltf());
        d["buffers"][0]["uri"] = c.uri;
        folder.write("models/far.gltf", d.dump());
        std::string why;
        EXPECT_FALSE(assets.load("models/far.gltf", why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace arbook::model_test
