// Texts show the string table's entry in the chosen language, by id or by
// their English text; choosing a language reshapes only the texts it
// changes; the check finds missing translations and unknown ids.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/log.hpp"
#include "platform/text/localization.hpp"
#include "platform/text/string_table.hpp"
#include "platform/text/text_cache.hpp"
#include "platform/text/text_fixture.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace arbook {
namespace {

using engine::Localization;
using engine::StringTable;
using engine::Text;

// A parse failure is recorded with the parser's message but does not stop the test, and the table
// is still returned, so later expectations may fail as a consequence.
std::shared_ptr<StringTable> table(const char* json) {
    auto strings = std::make_shared<StringTable>();
    std::string error;
    EXPECT_TRUE(strings->parse(json, error)) << error;
    return strings;
}

// "half" has no French entry on purpose: it is the case where a language is in the list but one
// string lacks it.
constexpr const char* kTable = R"({"languages": ["ar", "en", "fr"], "strings": {
    "title": {"ar": "القلب", "en": "The heart", "fr": "Le cœur"},
    "half": {"ar": "العين", "en": "The eye"}}})";

TEST(LocalizationTest, TextsShowTheirEntryInTheChosenLanguage) {
    testing::UiFixture ui;
    auto& localization = Localization::of(ui.world);
    localization.setTable(table(kTable));
    auto& canvas = ui.canvas();
    // Words and id are both set, so each text below picks its lookup by which one is empty or
    // unknown: "title" goes by id, "The eye" by its English words, and "nothing" matches no entry
    // and keeps "Kept".
    auto text = [&](const char* words, const char* id) -> Text& {
        auto& t = ui.element(words, canvas, {100, 100}, {200, 50}, false).addComponent<Text>();
        t.setText(words);
        t.setTextId(id);
        return t;
    };
    Text& byId = text("", "title");
    Text& byEnglish = text("The eye", "");
    Text& unknown = text("Something else", "");
    Text& missingId = text("Kept", "nothing");
    // The rows run in order on one Localization, so order matters: "de" is refused and leaves the
    // language of the row before it, which must be "en" for the last row and the warning below to
    // hold.
    const struct {
        const char* language;
        const char* byId;
        const char* byEnglish;
    } cases[] = {
        {"ar", "القلب", "العين"},
        {"fr", "Le cœur", "The eye"},  // no French for "half": the text as set
        {"en", "The heart", "The eye"},
        {"de", "The heart", "The eye"},  // refused; English stays
    };
    engine::LogCapture log;
    for (const auto& c : cases) {
        localization.setLanguage(c.language);
        EXPECT_EQ(localization.shownText(byId), c.byId) << c.language;
        EXPECT_EQ(localization.shownText(byEnglish), c.byEnglish) << c.language;
        EXPECT_EQ(localization.shownText(unknown), "Something else") << c.language;
        EXPECT_EQ(localization.shownText(missingId), "Kept") << c.language;
    }
    // The whole log is compared, so falling back for the missing French, the unknown words or the
    // unknown id must stay silent; only the refused language warns, and once.
    EXPECT_EQ(log.texts(),
              std::vector<std::string>{"warning: no texts in language \"de\"; texts stay in \"en\""});
}

TEST(LocalizationTest, ALanguageChangeReshapesOnlyTheTextsItChanges) {
    testing::UiFixture ui;
    auto& localization = Localization::of(ui.world);
    localization.setTable(table(kTable));
    auto& canvas = ui.canvas();
    engine::TextCache cache{testing::testFonts()};
    auto& translated = ui.element("Title", canvas, {100, 100}, {300, 80}, false).addComponent<Text>();
    translated.setTextId("title");
    auto& plain = ui.element("Plain", canvas, {100, 300}, {300, 80}, false).addComponent<Text>();
    plain.setText("No entry");
    // Both texts are drawn before the count is read, so their first layouts are already in
    // `before` and only work caused by the language change can raise it.
    cache.drawing(translated);
    cache.drawing(plain);
    const auto arabicGlyphs = cache.drawing(translated).layout.glyphs.size();
    const auto before = cache.layoutCount();
    localization.setLanguage("fr");
    // The untranslated text is drawn first, while the count should still be unchanged; the
    // translated one then has to add exactly one.
    cache.drawing(plain);
    EXPECT_EQ(cache.layoutCount(), before);
    const auto& french = cache.drawing(translated);
    EXPECT_EQ(cache.layoutCount(), before + 1);
    // Seven counts the space, and "œ" as a single glyph: L, e, space, c, œ, u, r.
    EXPECT_EQ(french.layout.glyphs.size(), 7u);  // "Le cœur"
    EXPECT_NE(french.layout.glyphs.size(), arabicGlyphs);
    EXPECT_FALSE(french.layout.lines.at(0).rightToLeft);
}

TEST(LocalizationTest, BadTablesAreRefusedWithThePlace) {
    // The message starts with the dotted path to the bad value, so a number under "ar" in entry
    // "a" gives "strings.a.ar". A missing language list and one holding a non-string give the same
    // message.
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {"[1]", "not a JSON object"},
        {R"({"strings": {}})", "languages: expected a list of language codes"},
        {R"({"languages": ["ar", 3], "strings": {}})", "languages: expected a list of language codes"},
        {R"({"languages": ["ar"]})", "strings: expected an object of ids"},
        {R"({"languages": ["ar"], "strings": {"a": "x"}})",
         "strings.a: expected an object of language codes"},
        {R"({"languages": ["ar"], "strings": {"a": {"ar": 1}}})", "strings.a.ar: expected a string"},
    };
    for (const auto& c : cases) {
        // A fresh table and error string for each row keep one row's message from satisfying the
        // next.
        StringTable strings;
        std::string error;
        EXPECT_FALSE(strings.parse(c.json, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

}  // namespace
}  // namespace arbook
