/*
 * Runs engine::checkContentFolder over small content folders written by the tests, and compares
 * the problem texts it gives back, order and number included. The fixture points the world's
 * AssetDatabase at a fresh folder before a test body runs; a test then writes build.json and scene
 * files and calls check(). The last test goes further and mounts the folder, loads scenes through
 * SceneManager and steps the world, to see that a scene which cannot be read does not disturb the
 * one already open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/content.hpp"
#include "platform/scene/scene_manager.hpp"
#include "scene_probe.hpp"
#include "support/content_folder.hpp"

namespace arbook::scene_test {
namespace {

std::vector<std::string> texts(const std::vector<engine::ContentProblem>& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems) out.push_back(p.text());
    return out;
}

class ContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override { assets.setContentRoot(folder.root()); }

    std::vector<std::string> check() { return texts(engine::checkContentFolder(assets).problems); }

    ContentFolder folder;
    engine::World world;
    // A reference into world, so world has to be declared before it: members are initialised in
    // declaration order.
    engine::AssetDatabase& assets = world.service<engine::AssetDatabase>();
};

TEST_F(ContentCheckTest, EveryProblemOfEverySceneIsReportedAndASharedTemplateOnce) {
    // The last entry spells the path of the first one differently. Both lead to the same file, so
    // the problems of A.json are expected once and not twice.
    folder.write("build.json", R"({"scenes": [
        {"name": "A", "path": "scenes/A.json", "loadFrames": 0},
        {"name": "B", "path": "scenes/B.json"},
        {"name": "Fine", "path": "scenes/Fine.json"},
        {"name": "AAgain", "path": "scenes/./A.json"}]})");
    // The template's own mistake is listed once, under the template's file, although A and B both
    // use it. Each scene then gets a line of its own at the entry that names the template, so a
    // reader can tell which scenes are affected.
    folder.write("templates/Broken.json", R"({"objects": [{"active": 0}]})");
    folder.write(
        "scenes/A.json",
        R"({"objects": [{"template": "templates/Broken.json"}, {"components": [{"type": "Nope"}]}]})");
    folder.write("scenes/B.json", R"({"objects": [{"template": "templates/Broken.json"}, {"tag": ""}]})");
    folder.write("scenes/Fine.json", R"({"objects": [{"name": "Fine"}]})");
    EXPECT_EQ(check(),
              (std::vector<std::string>{
                  "templates/Broken.json: objects[0].active: expected bool, found number 0",
                  "scenes/A.json: objects[0].template: template \"templates/Broken.json\" has problems",
                  "scenes/A.json: objects[1].components[0].type: unknown component type \"Nope\"",
                  "scenes/B.json: objects[0].template: template \"templates/Broken.json\" has problems",
                  "scenes/B.json: objects[1].tag: expected a tag (a non-empty string), found string \"\"",
              }));
}

TEST_F(ContentCheckTest, BuildListProblemsAreEachReportedOnce) {
    folder.write("build.json", R"({"scenes": [
        {"name": "Out", "path": "../elsewhere.json"},
        {"name": "Gone", "path": "scenes/Gone.json", "loadFrames": -1},
        {"path": "scenes/NoName.json"},
        {"name": "Gone", "path": "scenes/Gone.json", "loadFrame": 2}], "version": 1})");
    // Order matters here: the unknown top key comes before the scene entries, and within scenes[2]
    // the missing file comes before the missing name. The file Gone.json is reported for scenes[1]
    // and again for scenes[3], since those are two places to mend, while the reused name is
    // reported at the later entry and points back to the earlier one.
    EXPECT_EQ(check(),
              (std::vector<std::string>{
                  "build.json: version: unknown key \"version\"; known keys: scenes",
                  "build.json: scenes[0].path: path \"../elsewhere.json\" leaves the content folder",
                  "build.json: scenes[1].path: file \"scenes/Gone.json\" does not exist",
                  "build.json: scenes[1].loadFrames: expected a frame count from 0 to 600, found number -1",
                  "build.json: scenes[2].path: file \"scenes/NoName.json\" does not exist",
                  "build.json: scenes[2]: a scene needs a \"name\"",
                  "build.json: scenes[3].path: file \"scenes/Gone.json\" does not exist",
                  "build.json: scenes[3].loadFrame: unknown key \"loadFrame\" (did you mean loadFrames or "
                  "unloadFrames?); known keys: name, path, loadFrames, unloadFrames",
                  "build.json: scenes[3].name: scene name \"Gone\" is already used at scenes[1]",
              }));
}

// A million bad entries are a hundred lines and a count, as scene files are.
TEST_F(ContentCheckTest, BuildListProblemsStopBeingListedAfterAHundred) {
    std::string text = R"({"scenes": [)";
    // The 1000 entries are plain numbers where scenes belong, so each one is a problem of its own.
    for (int i = 0; i < 1000; ++i) text += (i ? ", " : "") + std::string("7");
    folder.write("build.json", text + "]}");
    const std::vector<std::string> found = check();
    // 100 listed problems and one closing line make 101; the closing line counts the other 1000 -
    // 100 = 900.
    ASSERT_EQ(found.size(), 101u);
    // rfind with position 0 can match at the start only, so this is a starts-with check.
    EXPECT_EQ(found[99].rfind("build.json: scenes[99]: expected a scene", 0), 0u) << found[99];
    EXPECT_EQ(found[100], "build.json: 900 more problems are not listed (the first 100 are)");
}

TEST_F(ContentCheckTest, UnreadableBuildListsAreNamedByTheirPlace) {
    // Pairs of file text and the start of the expected problem. The first text is 12 bytes long
    // and ends inside the array, hence column 12.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"scenes\": [", "build.json: line 1, column 12 (byte 12): malformed JSON"},
        {"[]", "build.json: expected a build list ({\"scenes\": [...]}), found array of 0"},
        {"{\"scenes\": {}}", "build.json: scenes: expected an array of scenes, found object"},
    };
    for (const auto& [text, problem] : cases) {
        folder.write("build.json", text);
        auto found = check();
        ASSERT_EQ(found.size(), 1u) << text;
        EXPECT_EQ(found.front().substr(0, std::string_view(problem).size()), problem);
    }
}

TEST_F(ContentCheckTest, ARefusedSceneLeavesTheOpenScenesAlone) {
    folder.write("build.json", R"({"scenes": [
        {"name": "Good", "path": "scenes/Good.json", "loadFrames": 0},
        {"name": "Bad", "path": "scenes/Bad.json", "loadFrames": 0}]})");
    folder.write("scenes/Good.json",
                 R"({"objects": [{"name": "Keeper", "components": [{"type": "ProbeHolder"}]}]})");
    folder.write(
        "scenes/Bad.json",
        R"({"objects": [{"name": "Broken", "components": [{"type": "ProbeHolder", "fields": {"count": []}}]}]})");
    // Made before the mount and the loads, so that the refusal logged further down is captured.
    engine::LogCapture log;
    ASSERT_TRUE(engine::mountContent(world, folder.root()).empty());
    auto& manager = world.service<engine::SceneManager>();
    ASSERT_TRUE(manager.loadSceneAsync("Good"));
    world.step(1.0 / 60);
    ASSERT_TRUE(engine::GameObject::find("Keeper"));

    // The result of the load call is left unchecked; what counts is the state after two steps. In
    // either mode Keeper is still found, nothing of Bad.json has been made, and the scene count is
    // still 1.
    for (auto mode : {engine::LoadSceneMode::Additive, engine::LoadSceneMode::Single}) {
        manager.loadSceneAsync("Bad", mode);
        world.step(1.0 / 60);
        world.step(1.0 / 60);
        EXPECT_TRUE(engine::GameObject::find("Keeper"));
        EXPECT_FALSE(engine::GameObject::find("Broken"));
        EXPECT_EQ(manager.sceneCount(), 1);
    }
    EXPECT_TRUE(log.contains(
        "scenes/Bad.json: objects[0].components[0].fields.count: expected int, found array of 0"));
}

}  // namespace
}  // namespace arbook::scene_test
