// `arbook scenes` and `arbook tree`: the authoring views of a content folder.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/run_arbook.hpp"
#include "support/content_folder.hpp"

namespace arbook::runner {
namespace {

using test::arbook;
using test::has;
using Listing = test::Result;

TEST(ContentListingTest, ScenesListTheBuildInOrder) {
    const Listing listing = arbook({"scenes", ARBOOK_CONTENT_DIR});
    EXPECT_EQ(listing.code, 0) << listing.err;
    // rfind from position 0 can only match at the start, so Boot has to open the listing; a plain
    // search would also accept it further down.
    EXPECT_EQ(listing.out.rfind("0  Boot  scenes/Boot.json  load 0 frames", 0), 0u) << listing.out;
    // The line break in front ties index 1 to the start of a line, so an entry numbered 11 cannot
    // pass for it.
    EXPECT_TRUE(has(listing.out, "\n1  Scene1  scenes/Scene1.json")) << listing.out;
}

TEST(ContentListingTest, TreePrintsObjectsWithTheirComponentsByNameOrIndex) {
    scene_test::ContentFolder folder;
    folder.write("build.json", R"({"scenes": [{"name": "Boot", "path": "scenes/Boot.json"}]})");
    folder.write("scenes/Boot.json", R"({"objects": [
        {"id": "root", "name": "Root", "tag": "MainCamera", "components": [{"type": "AudioSource", "fields": {}}],
         "children": [{"id": "child", "name": "Child", "active": false, "components": []}]},
        {"id": "other", "name": "Other", "components": []}]})");
    // Boot is the first entry of build.json, so "0" picks the same scene and must print the same
    // tree.
    for (const char* scene : {"Boot", "0"}) {
        const Listing tree = arbook({"tree", folder.root().string(), scene});
        EXPECT_EQ(tree.code, 0) << tree.err;
        // Compared whole, so anything extra fails: ids are not printed, Child without components
        // gets no colon, and each level of nesting indents by two more spaces.
        EXPECT_EQ(tree.out,
                  "Boot (scenes/Boot.json)\n"
                  "  Root [tag MainCamera]: AudioSource\n"
                  "    Child (inactive)\n"
                  "  Other\n");
    }
    const Listing missing = arbook({"tree", folder.root().string(), "Menu"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_TRUE(has(missing.err, "no scene Menu in the build list")) << missing.err;
    EXPECT_EQ(arbook({"tree"}).code, 2);

    // A broken scene shows its problems instead of a tree.
    folder.write("scenes/Boot.json",
                 R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Nope"}]}]})");
    // The path in build.json still fits, so Boot is found and the failure comes from reading the
    // scene itself.
    const Listing broken = arbook({"tree", folder.root().string(), "Boot"});
    EXPECT_EQ(broken.code, 2);
    EXPECT_TRUE(has(broken.err, "scenes/Boot.json")) << broken.err;
}

}  // namespace
}  // namespace arbook::runner
