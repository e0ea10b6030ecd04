// `arbook check` on the book's texts: an entry without one of the table's
// languages and a textId the table does not hold are warnings with their
// place; a table that cannot be read is an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/content_problems.hpp"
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
    return scene_test::contentProblems(folder.root());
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
