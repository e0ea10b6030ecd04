// `arbook check` on the book's texts: an entry without one of the table's
// languages and a textId the table does not hold are warnings with their
// place; a table that cannot be read is an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/content.hpp"
#include "support/content_folder.hpp"

namespace arbook {
namespace {

std::vector<std::string> check(const std::string& strings) {
    scene_test::ContentFolder folder;
    folder.write("text.strings", strings);
    folder.write("build.json", R"({"scenes": [{"name": "Lesson", "path": "scenes/Lesson.json"}]})");
    folder.write("scenes/Lesson.json", R"({"objects": [{"id": "o", "name": "Title", "components": [
        {"type": "RectTransform", "fields": {}},
        {"id": "a", "type": "Text", "fields": {"textId": "title"}},
        {"id": "b", "type": "Text", "fields": {"textId": "subtitle"}}]}]})");
    engine::World world;
    auto& assets = world.service<engine::AssetDatabase>();
    assets.setContentRoot(folder.root());
    std::vector<std::string> texts;
    for (const engine::ContentProblem& p : engine::checkContentFolder(assets).problems)
        texts.push_back(p.text());
    return texts;
}

TEST(StringChecksTest, MissingTranslationsAndUnknownIdsAreWarnings) {
    EXPECT_EQ(check(R"({"languages": ["ar", "en", "fr"], "strings": {
                  "title": {"ar": "القلب", "en": "The heart", "fr": "Le cœur"},
                  "subtitle": {"ar": "العين", "en": "The eye", "fr": "L'œil"}}})"),
              std::vector<std::string>{});
    EXPECT_EQ(
        check(R"({"languages": ["ar", "en", "fr"], "strings": {
                  "title": {"en": "The heart"}}})"),
        (std::vector<std::string>{
            "warning: text.strings: strings.title: \"title\" has no Arabic text",
            "warning: text.strings: strings.title: \"title\" has no French text",
            "warning: scenes/Lesson.json: objects[0].components[2].fields.textId: textId \"subtitle\" is "
            "not in text.strings"}));
    EXPECT_EQ(check(R"({"languages": []})"),
              std::vector<std::string>{"text.strings: languages: expected a list of language codes"});
}

}  // namespace
}  // namespace arbook
