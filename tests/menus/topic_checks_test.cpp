// `arbook check` across scenes and books: a topic that names a scene the
// build list lacks is a warning, whichever scene or wiring names its book.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/content.hpp"
#include "support/content_folder.hpp"

namespace arbook::topic_checks_test {
namespace {

std::vector<engine::ContentProblem> check(const scene_test::ContentFolder& folder) {
    engine::World world;
    auto& assets = world.service<engine::AssetDatabase>();
    assets.setContentRoot(folder.root());
    return engine::checkContentFolder(assets).problems;
}

TEST(TopicChecksTest, ATopicWhoseSceneIsNotBuiltIsAWarningNamingItsPlace) {
    scene_test::ContentFolder folder;
    folder.write("build.json", R"({"scenes": [{"name": "Menu", "path": "scenes/Menu.json"},
                                              {"name": "Built", "path": "scenes/Built.json"}]})");
    folder.write("scenes/Built.json", R"({"objects": []})");
    folder.write("books/book.asset", R"({"type": "TopicMenuData", "fields": {"TopicTitle": "Book", "Topics": [
        {"TopicName": "Built one", "Scene": {"m_SceneName": "Built"}},
        {"TopicName": "No scene yet", "Scene": {"m_SceneName": ""}},
        {"TopicName": "Planned", "Scene": {"m_SceneName": "Later"}}]}})");
    // The book is named twice (a click's argument and the menu's own wiring):
    // its topic is reported once.
    folder.write("scenes/Menu.json", R"({"objects": [
        {"id": "m", "name": "MenuManager", "components": [{"id": "mm", "type": "NewMenuManager", "fields": {}}]},
        {"id": "b", "name": "Book", "components": [{"id": "bb", "type": "Button", "fields": {"onClick": [
            {"target": "mm", "method": "ShowMyData", "arg": {"asset": "books/book.asset"}},
            {"target": "mm", "method": "ShowMyData", "arg": {"asset": "books/book.asset"}}]}}]}]})");
    const auto problems = check(folder);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].warning);
    EXPECT_EQ(problems[0].text(),
              "warning: books/book.asset: fields.Topics[2].Scene.m_SceneName: topic \"Planned\" opens scene "
              "\"Later\", which is not in the build list: the menu will refuse it");
}

}  // namespace
}  // namespace arbook::topic_checks_test
