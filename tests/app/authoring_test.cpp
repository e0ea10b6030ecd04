// docs/authoring.md followed on a copy of the demo content: the magnets topic,
// its page with a printed button and its lesson pass `check` and a session.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/run_arbook.hpp"
#include "app/run_command.hpp"
#include "support/content_folder.hpp"

namespace arbook::runner {
namespace {

namespace fs = std::filesystem;
using test::arbook;
using test::has;
using Result = test::Result;
using Json = nlohmann::json;

Json readJson(const fs::path& path) {
    std::ifstream in(path);
    return Json::parse(in);
}

// The temporary stream closes at the end of the statement, so the file is complete before a later
// read or command opens it.
void writeJson(const fs::path& path, const Json& json) { std::ofstream(path) << json.dump(1); }

// The guide's steps 1, 2 and 5 are edits of files the book already has; its
// steps 3, 4 and 7 new files, kept under tests/data/authoring as the guide
// shows them.
void addTheMagnetsTopic(const fs::path& book) {
    const fs::path guide = fs::path(ARBOOK_TEST_DATA) / "authoring";
    // Files of the same name are overwritten by the guide's versions, so this copy has to come
    // before the edits below, or it could undo them.
    fs::copy(guide, book, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Without an overwrite option copy_file throws when the destination exists, so neither the
    // book nor the guide folder may already hold a picture of this name.
    fs::copy_file(book / "images/topic_thermometer.png", book / "images/topic_magnets.png");
    fs::copy_file(book / "images/page_thermometer.png", book / "images/page_magnetpage.png");

    Json physics = readJson(book / "books/physics.asset");
    // Nested braces of pairs that start with a string become JSON objects, so this appends one
    // topic to the array and keeps those already there.
    physics["fields"]["Topics"].push_back({{"TopicImage", {{"asset", "images/topic_magnets.png"}}},
                                           {"TopicName", "Magnets"},
                                           {"Scene", {{"m_SceneName", "Magnets"}}}});
    writeJson(book / "books/physics.asset", physics);

    Json pages = readJson(book / "ar/book.pages");
    pages["targets"].push_back(Json::parse(R"({"name": "MagnetPage", "image": "images/page_magnetpage.png",
        "width": 0.21, "virtualButtons": [{"name": "ShowField", "rect": [0.65, 0.8, 0.25, 0.12]}]})"));
    writeJson(book / "ar/book.pages", pages);

    Json build = readJson(book / "build.json");
    build["scenes"].push_back({{"name", "Magnets"}, {"path", "scenes/Magnets.json"}, {"loadFrames", 30}});
    build["scenes"].push_back({{"name", "MagnetPage"},
                               {"path", "scenes/MagnetPage.json"},
                               {"loadFrames", 20},
                               {"unloadFrames", 2}});
    writeJson(book / "build.json", build);
}

// Works in two halves on one copied book: first the finished topic must pass check and its
// session, then one reference is removed and check must fail, naming the exact place.
TEST(AuthoringGuideTest, ANewTopicPassesCheckAndItsSession) {
    scene_test::ContentFolder folder;
    const fs::path book = folder.root() / "mybook";
    fs::copy(ARBOOK_CONTENT_DIR, book, fs::copy_options::recursive);
    addTheMagnetsTopic(book);

    Result check = arbook({"check", book.string()});
    EXPECT_EQ(check.code, exitOk) << check.err;
    // A search with rfind from position 0 can match only at the beginning, so this tests a prefix.
    EXPECT_EQ(check.out.rfind("content OK: ", 0), 0u) << check.out;

    Result run =
        arbook({"run", book.string(), "--session", (book / "sessions/magnets.session").string(), "--quiet"});
    EXPECT_EQ(run.code, exitOk) << run.err << run.out;
    // The leading space matters: without it, a count such as 10 failed would match too.
    EXPECT_TRUE(has(run.out, " 0 failed")) << run.out;
    EXPECT_TRUE(has(run.out, "  engine errors: 0\n")) << run.out;

    // The required reference the guide names: left unset, check says where.
    Json scene = readJson(book / "scenes/Magnets.json");
    // The indexes are positions in scenes/Magnets.json and must agree with
    // objects[1].components[2] in the expected message, so reordering that file means changing
    // both.
    scene["objects"][1]["components"][2]["fields"].erase("btnplay");
    writeJson(book / "scenes/Magnets.json", scene);
    check = arbook({"check", book.string()});
    EXPECT_EQ(check.code, exitError);
    EXPECT_TRUE(has(check.err,
                    "scenes/Magnets.json: objects[1].components[2].fields: "
                    "VirtualButtonEventHandler.btnplay is required and not set (Button)"))
        << check.err;
}

}  // namespace
}  // namespace arbook::runner
