// The page database file, the checks image targets and virtual buttons make
// against it, and the AR components placed by a scene file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ar/page_database.hpp"
#include "platform/ar/scripted_tracker.hpp"
#include "platform/ar/tracker_fixture.hpp"
#include "platform/core/reflection.hpp"
#include "platform/render/png_bytes.hpp"
#include "platform/render/png_image.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/scene_file.hpp"
#include "support/content_folder.hpp"

namespace arbook {
namespace {

using engine::PageDatabase;

using render_test::pngOf;

// Widths are in metres and a rect is [x, y, width, height] in fractions of the page: Play at [0,
// 0.5, 1, 0.5] takes the full width and half the height, ending exactly on the page's edge. Heart
// has no virtualButtons key, which is allowed. The scene in kScene refers to these target and
// button names, so a rename here has to be made there and in the expected messages too.
constexpr const char* kBook = R"({"targets": [
  {"name": "Lungs", "image": "images/page_lungs.png", "width": 0.2,
   "virtualButtons": [{"name": "ShowInside", "rect": [0.1, 0.1, 0.3, 0.2]}, {"name": "Play", "rect": [0, 0.5, 1, 0.5]}]},
  {"name": "Heart", "image": "images/page_heart.png", "width": 0.21}
]})";

// The base class builds the world first, so the asset database can be taken from it when the
// members are set up. The constructor body then points that database at the folder and fills it,
// which has to happen before a test parses or loads, because parsing looks at the image files as
// well.
class PageDatabaseTest : public ::testing::Test, public engine_ar_test::TrackerFixture {
public:
    PageDatabaseTest() {
        assets.setContentRoot(folder.root());
        // The pixel sizes matter: a page's height is its width times the image's height over its
        // width, so 20 x 30 makes Lungs half as tall again as it is wide, and 8 x 8 makes Heart
        // square.
        folder.write("images/page_lungs.png", pngOf(20, 30));
        folder.write("images/page_heart.png", pngOf(8, 8));
        // These two files lead to different refusals: notes.txt is "expected a PNG image", while
        // broken.png, which has the right extension, is "not a readable PNG".
        folder.write("images/notes.txt", "not a picture");
        folder.write("images/broken.png", "not a png either");
    }
    // Parses text that must be refused and hands back the message. EXPECT does not stop the test,
    // so a text that is accepted by mistake is printed and the caller goes on with whatever the
    // error holds.
    std::string refusal(const std::string& text) {
        std::string error;
        auto database = PageDatabase::parse(text, assets, error);
        EXPECT_FALSE(database) << text;
        return error;
    }

    scene_test::ContentFolder folder;
    engine::AssetDatabase& assets = world.service<engine::AssetDatabase>();
};

TEST_F(PageDatabaseTest, ReadsPagesSizesAndButtonsThroughTheAssetDatabase) {
    folder.write("ar/book.pages", kBook);
    std::string error;
    // This goes by path through the asset database, whereas refusal() calls the parser directly
    // and so gets messages without a file name in front.
    auto book = assets.load<PageDatabase>("ar/book.pages", error);
    ASSERT_TRUE(book) << error;
    ASSERT_EQ(book->targets().size(), 2u);
    const engine::PageTarget* lungs = book->find("Lungs");
    // A name that is not in the database gives a null pointer rather than an error, so the result
    // is checked before it is used.
    ASSERT_TRUE(lungs);
    EXPECT_EQ(lungs->image, "images/page_lungs.png");
    EXPECT_FLOAT_EQ(lungs->width, 0.2f);
    // 0.2 m wide at 20 x 30 pixels gives 0.2 * 30 / 20 = 0.3 m.
    EXPECT_FLOAT_EQ(lungs->height, 0.3f) << "from the image's proportions";
    ASSERT_TRUE(lungs->findButton("Play"));
    EXPECT_EQ(lungs->findButton("Play")->rect, engine::Rect(0, 0.5f, 1, 0.5f));
    EXPECT_FALSE(lungs->findButton("ShowLungs"));
    EXPECT_TRUE(book->find("Heart")->virtualButtons.empty());
    EXPECT_FALSE(book->find("Eye"));
}

TEST_F(PageDatabaseTest, RefusesBadFilesNamingTheJsonPath) {
    // The error is a part of the expected message, not the whole of it. The malformed JSON row
    // depends on this, as it leaves the JSON parser's own wording open.
    struct Case {
        const char* text;
        const char* error;
    };
    // Some rows turn on their numbers. 1e39 is beyond the largest float, about 3.4e38, and is
    // refused as a width. 3e38 still fits, but on the 20 x 30 image the height would be 3e38 * 1.5
    // = 4.5e38, which does not. The rect that starts at x 0.6 with width 0.5 ends at 1.1, past the
    // page's edge at 1.
    const Case cases[] = {
        {R"({"targets": [)", "line 1, column 13 (byte 13): malformed JSON: "},
        {R"([])", "expected a page database ({\"targets\": [...]}), found array of 0"},
        {R"({"pages": []})", "pages: unknown key \"pages\"; known keys: targets"},
        {R"({})", "a page database needs \"targets\": [...]"},
        {R"({"targets": [{"image": "images/page_heart.png", "width": 1}]})", "targets[0]: needs a \"name\""},
        {R"({"targets": [{"name": "", "image": "images/page_heart.png", "width": 1}]})",
         "targets[0].name: expected a non-empty string, found string \"\""},
        {R"({"targets": [{"name": "A", "image": "images/page_heart.png", "width": 1},
                         {"name": "A", "image": "images/page_heart.png", "width": 1}]})",
         "targets[1].name: \"A\" is already used at targets[0].name"},
        {R"({"targets": [{"name": "A", "width": 1}]})", "targets[0]: needs an \"image\" (a PNG of the page)"},
        {R"({"targets": [{"name": "A", "image": "images/missing.png", "width": 1}]})",
         "targets[0].image: file \"images/missing.png\" does not exist"},
        {R"({"targets": [{"name": "A", "image": "images/notes.txt", "width": 1}]})",
         "targets[0].image: expected a PNG image, found \"images/notes.txt\""},
        {R"({"targets": [{"name": "A", "image": "images/broken.png", "width": 1}]})",
         "targets[0].image: \"images/broken.png\" is not a readable PNG"},
        {R"({"targets": [{"name": "A", "image": "../outside.png", "width": 1}]})",
         "targets[0].image: path \"../outside.png\" leaves the content folder"},
        {R"({"targets": [{"name": "A", "image": "images/page_heart.png", "width": 0}]})",
         "targets[0].width: expected a positive number of metres, found number 0"},
        {R"({"targets": [{"name": "A", "image": "images/page_heart.png", "width": 1e39}]})",
         "targets[0].width: expected a positive number of metres, found number 1e+39"},
        {R"({"targets": [{"name": "A", "image": "images/page_lungs.png", "width": 3e38}]})",
         "targets[0].width: a page number 3e+38 m wide would be too tall to hold"},
        {R"({"targets": [{"name": "A", "image": "images/page_heart.png", "width": 1, "size": 2}]})",
         "targets[0].size: unknown key \"size\"; known keys: name, image, width, virtualButtons"},
        {R"({"targets": [{"name": "A", "image": "images/page_heart.png", "width": 1, "virtualButtons": [
            {"name": "B", "rect": [0, 0, 0.5, 0.5]}, {"name": "B", "rect": [0.5, 0.5, 0.5, 0.5]}]}]})",
         "targets[0].virtualButtons[1].name: \"B\" is already used at targets[0].virtualButtons[0].name"},
        {R"({"targets": [{"name": "A", "image": "images/page_heart.png", "width": 1, "virtualButtons": [
            {"name": "B", "rect": [0, 0, 0.5]}]}]})",
         "targets[0].virtualButtons[0].rect: expected [x, y, width, height], found array of 3"},
        {R"({"targets": [{"name": "A", "image": "images/page_heart.png", "width": 1, "virtualButtons": [
            {"name": "B", "rect": [0.2, 0, 0, 0.5]}]}]})",
         "targets[0].virtualButtons[0].rect: the width and height must be more than 0"},
        {R"({"targets": [{"name": "A", "image": "images/page_heart.png", "width": 1, "virtualButtons": [
            {"name": "B", "rect": [0.6, 0, 0.5, 0.5]}]}]})",
         "targets[0].virtualButtons[0].rect: the rectangle must lie on the page"},
        {R"({"targets": [{"name": "A", "image": "images/page_heart.png", "width": 1, "virtualButtons": [
            {"name": "B"}]}]})",
         "targets[0].virtualButtons[0]: needs a \"rect\""},
    };
    // A failed row does not stop the loop, and it prints both texts, so one run shows all the rows
    // that differ.
    for (const Case& c : cases) {
        const std::string error = refusal(c.text);
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error << "\nwanted: " << c.error;
    }
}

// Only each image's header is read, once: a page picture larger than any
// file the content folder may hold still measures, and a thousand targets
// naming it cost one look. The database itself is bounded.
TEST_F(PageDatabaseTest, ReadsOnlyTheHeaderOfEachImageAndBoundsItsTargets) {
    // Only the header of a 40 x 10 picture is kept. resize_file then fills the rest with zero
    // bytes up to one byte over the limit, so there is no pixel data that could be decoded.
    std::string header = pngOf(40, 10).substr(0, engine::pngHeaderBytes);
    folder.write("images/huge.png", header);
    std::filesystem::resize_file(folder.root() / "images/huge.png", engine::AssetDatabase::maxFileBytes + 1);
    // Names run P0, P1 and so on, because a repeated name would be refused for a different reason.
    // The comma goes in front of each entry but the first.
    auto targets = [](std::size_t count) {
        std::string text = R"({"targets": [)";
        for (std::size_t i = 0; i < count; ++i)
            text += (i ? ", " : "") + std::string(R"({"name": "P)") + std::to_string(i) +
                    R"(", "image": "images/huge.png", "width": 0.2})";
        return text + "]}";
    };
    std::string error;
    // 1000 is the limit itself and must be accepted; 1001 below is the first count to be refused.
    auto database = PageDatabase::parse(targets(1000), assets, error);
    ASSERT_TRUE(database) << error;
    ASSERT_EQ(database->targets().size(), 1000u);
    // The last target is measured like the others: 0.2 * 10 / 40 = 0.05 m.
    EXPECT_FLOAT_EQ(database->targets()[999].height, 0.05f);
    // Here the whole message is compared, so a target list that is too long gives this one problem
    // and no further ones.
    EXPECT_EQ(refusal(targets(1001)), "targets: 1001 targets, more than the 1000 a page database may hold");
    std::string buttons =
        R"({"targets": [{"name": "A", "image": "images/page_heart.png", "width": 1, "virtualButtons": [)";
    // 65 is one over the limit. The names differ and each rect covers exactly the whole page,
    // which is allowed, so the count is what the message is about.
    for (int i = 0; i < 65; ++i)
        buttons += (i ? ", " : "") + std::string(R"({"name": "B)") + std::to_string(i) +
                   R"(", "rect": [0, 0, 1, 1]})";
    EXPECT_EQ(refusal(buttons + "]}]}"),
              "targets[0].virtualButtons: 65 virtual buttons, more than the 64 a page may hold");
}

TEST_F(PageDatabaseTest, ListsEveryProblemAndTheLoadNamesTheFile) {
    // The first target has two problems, and parsing still goes on to the second. That one repeats
    // the name "A", which counts as used even though the target holding it was refused. The
    // problems are joined with "; " in file order, and the load puts the path in front.
    folder.write("ar/bad.pages", R"({"targets": [{"name": "A", "image": "images/missing.png", "width": -1},
                                                 {"name": "A", "image": "images/page_heart.png", "width": 1}]})");
    std::string error;
    EXPECT_FALSE(assets.load<PageDatabase>("ar/bad.pages", error));
    EXPECT_EQ(error,
              "\"ar/bad.pages\": targets[0].image: file \"images/missing.png\" does not exist; "
              "targets[0].width: expected a positive number of metres, found number -1; "
              "targets[1].name: \"A\" is already used at targets[0].name");
}

// Show is the button that matches kBook. Typo differs from it in the case of one letter, Eye names
// a target that the book does not have, and Loose has no image target above it, so those three
// each lead to one message.
constexpr const char* kScene = R"({"objects": [
  {"id": "lungs", "name": "Lungs", "components": [
    {"type": "ImageTargetBehaviour", "fields": {"TrackableName": "Lungs", "database": {"asset": "ar/book.pages"}}},
    {"type": "DefaultTrackableEventHandler"}],
   "children": [
    {"name": "Show", "components": [{"type": "VirtualButtonBehaviour", "fields": {"VirtualButtonName": "ShowInside"}}]},
    {"name": "Typo", "components": [{"type": "VirtualButtonBehaviour", "fields": {"VirtualButtonName": "Showinside"}}]}]},
  {"name": "Eye", "components": [
    {"type": "ImageTargetBehaviour", "fields": {"TrackableName": "Eye", "database": {"asset": "ar/book.pages"}}}]},
  {"name": "Loose", "components": [{"type": "VirtualButtonBehaviour", "fields": {"VirtualButtonName": "Play"}}]},
  {"name": "ARCamera", "components": [{"type": "ARCamera"}]}
]})";

TEST_F(PageDatabaseTest, ASceneFilePlacesTheComponentsAndNamesAreCheckedOnAwake) {
    folder.write("ar/book.pages", kBook);
    folder.write("scenes/Book.json", kScene);
    engine::ContentReader reader(assets);
    auto description = reader.readScene("scenes/Book.json");
    ASSERT_TRUE(description) << (reader.problems().empty() ? "" : reader.problems().front().text());
    engine::Scene& scene = world.createScene("Book");
    world.beginBatch();
    description->instantiate(scene);
    world.endBatch();

    // The log is read after the batch has closed and before any frame(), so the checks cannot be
    // waiting for a start or an update. The list is exact: Lungs and its Show button must add no
    // line, and the messages follow the order of the scene file.
    EXPECT_EQ(
        log.texts(),
        (std::vector<std::string>{
            "error: VirtualButtonBehaviour on \"Lungs/Typo\": the page \"Lungs\" in \"ar/book.pages\" has no "
            "virtual button named \"Showinside\"",
            "error: ImageTargetBehaviour on \"Eye\": the page database \"ar/book.pages\" has no target named "
            "\"Eye\"",
            "error: VirtualButtonBehaviour on \"Loose\": virtual button \"Play\" is not on an image "
            "target"}));
    auto* lungs = engine::GameObject::find("Lungs");
    ASSERT_TRUE(lungs);
    // This compares addresses: page() points at the entry inside the loaded database, not at a
    // copy of it.
    EXPECT_EQ(target(*lungs).page(), target(*lungs).database->find("Lungs"));
    // Found has to come before press, because a press is dropped while its page is not tracked.
    camera().found("Lungs");
    camera().press("ShowInside");
    frame();
    EXPECT_TRUE(
        engine::GameObject::find("Lungs/Show")->getComponent<engine::VirtualButtonBehaviour>()->Pressed());
}

// Looks up each component by its short name, creates it by its full name and writes back what its
// fields read. All four go on one object, so they also have to put up with each other and with
// having no database set.
TEST(ArRegistrationTest, EveryArComponentIsRegisteredAndItsMembersTakeBackWhatTheyRead) {
    engine::World world;
    const auto& registry = engine::TypeRegistry::instance();
    auto& object = engine::GameObject::create("Holder");
    for (const char* name :
         {"ImageTargetBehaviour", "DefaultTrackableEventHandler", "VirtualButtonBehaviour", "ARCamera"}) {
        SCOPED_TRACE(name);
        const engine::TypeInfo* type = registry.findByName(name);
        ASSERT_TRUE(type);
        EXPECT_EQ(type->fullName(), std::string("arbook::engine::") + name);
        ASSERT_TRUE(type->canCreate());
        engine::Component* component = object.addComponent(type->fullName());
        ASSERT_TRUE(component);
        for (const engine::FieldInfo* field : type->fields()) {
            // A field that lacks either direction cannot make the round trip.
            if (!field->readable || !field->writable) continue;
            const engine::Value value = field->get(static_cast<const engine::Object*>(component));
            // The value is the one a new component holds, so a setter must accept its own default
            // without throwing. Whether the value is kept is not compared.
            EXPECT_NO_THROW(field->set(static_cast<engine::Object*>(component), value)) << field->name;
        }
    }
    // The page database is an asset and not a component, so it is looked up but not added to the
    // object.
    EXPECT_TRUE(registry.findByName("PageDatabase"));
}

}  // namespace
}  // namespace arbook
