// ".mesh" files name a built-in shape; anything else is refused with its line.
#include <gtest/gtest.h>

#include "platform/render/mesh.hpp"
#include "platform/scene/asset_database.hpp"
#include "support/content_folder.hpp"

namespace arbook::engine::mesh_file_test {
namespace {

// Each file is written first and then loaded through the asset database, so path lookup, parsing
// and error text are tested together.
TEST(MeshFileTest, NamesABuiltInShapeOrIsRefused) {
    scene_test::ContentFolder folder;
    AssetDatabase assets;
    assets.setContentRoot(folder.root());
    folder.write("meshes/cube.mesh", "# a cube\n\nprimitive = Cube\n");
    folder.write("meshes/bad.mesh", "primitive = Teapot\n");
    folder.write("meshes/twice.mesh", "primitive = Cube\nprimitive = Quad\n");
    folder.write("meshes/empty.mesh", "# nothing\n");
    std::string error;
    auto cube = assets.load<Mesh>("meshes/cube.mesh", error);
    ASSERT_TRUE(cube) << error;
    // Comparing vertex counts ties the file's name to the same shape that builtinMesh finds by
    // that name.
    EXPECT_EQ(cube->vertexCount(), builtinMesh("Cube")->vertexCount());
    struct Case {
        const char* path;
        const char* message;
    };
    // Messages are matched as fragments. A repeated key is reported at its second line, while a
    // file holding only a comment has no line to blame.
    for (const Case& c : {Case{"meshes/bad.mesh", "line 1: unknown primitive \"Teapot\""},
                          Case{"meshes/twice.mesh", "line 2"}, Case{"meshes/empty.mesh", "no \"primitive"}}) {
        // Clearing keeps the previous case's message from satisfying the search below.
        error.clear();
        EXPECT_FALSE(assets.load<Mesh>(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace arbook::engine::mesh_file_test
