// `arbook check` across scenes: a page target needs its lesson scene, and the
// lesson a root object of the page's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/content_problems.hpp"
#include "support/content_folder.hpp"

namespace arbook {
namespace {

// Checks the folder as it is at the time of the call, so a test can rewrite files and check again.
std::vector<std::string> check(const scene_test::ContentFolder& folder) {
    return scene_test::contentProblems(folder.root());
}

TEST(PageChecksTest, EveryPageNeedsItsLessonSceneWithARootOfItsName) {
    scene_test::ContentFolder folder;
    // PageB is left out of the build list although TargetB below asks for it, which gives the
    // second problem expected.
    folder.write("build.json", R"({"scenes": [{"name": "Topic", "path": "scenes/Topic.json"},
                                              {"name": "PageA", "path": "scenes/PageA.json"}]})");
    folder.write("scenes/Topic.json", R"({"objects": [
        {"id": "a", "name": "TargetA", "components": [{"type": "ImageTargetBehaviour", "fields": {"TrackableName": "PageA"}}]},
        {"id": "b", "name": "TargetB", "components": [{"type": "ImageTargetBehaviour", "fields": {"TrackableName": "PageB"}}]}]})");
    // The lesson scene exists, but its only root is "Overlay", which gives the first problem.
    folder.write("scenes/PageA.json", R"({"objects": [{"id": "r", "name": "Overlay", "components": []}]})");
    // Compares the whole list, so the order of the problems and the absence of others are checked
    // too.
    EXPECT_EQ(
        check(folder),
        (std::vector<std::string>{
            "scenes/PageA.json: objects: the lesson of page \"PageA\" needs a root object named \"PageA\" "
            "for "
            "the page's loss to take away",
            "scenes/Topic.json: objects[1].components[0].fields.TrackableName: page \"PageB\" has no lesson "
            "scene of that name in the build list"}));

    folder.write("scenes/PageA.json", R"({"objects": [{"id": "r", "name": "PageA", "components": []}]})");
    // PageB is now in the list but shares PageA's file. That file's root suits page A only, so the
    // root is looked for under the page's name, whatever the file is called.
    folder.write("build.json", R"({"scenes": [{"name": "Topic", "path": "scenes/Topic.json"},
                                              {"name": "PageA", "path": "scenes/PageA.json"},
                                              {"name": "PageB", "path": "scenes/PageA.json"}]})");
    const auto problems = check(folder);
    // Has to stop the test on a wrong count, since problems[0] is read next.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("page \"PageB\" needs a root object named \"PageB\""), std::string::npos)
        << problems[0];
}

}  // namespace
}  // namespace arbook
