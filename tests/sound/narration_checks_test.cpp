// `arbook check` on narration: a sound manager without one of its three
// languages is a warning naming the scene, the object and the language.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/scene/content.hpp"
#include "support/content_folder.hpp"

namespace arbook::narration_checks_test {
namespace {

// Returns the file's raw bytes from the app's own content directory, read in binary mode so
// nothing is translated. A path that cannot be opened gives an empty string.
std::string demoFile(const std::string& path) {
    std::ifstream in(std::string(ARBOOK_CONTENT_DIR) + "/" + path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Only `en` is filled in, so the check should report `ar` and `fr`, one warning each.
TEST(NarrationChecksTest, EachMissingLanguageIsAWarning) {
    scene_test::ContentFolder folder;
    // Real narration bytes are copied in because the expected list is exact: a complaint about the
    // clip itself would add a third text and fail the test.
    folder.write("audio/voice.wav", demoFile("audio/narration/HeartPump_en.ogg"));
    folder.write("build.json", R"({"scenes": [{"name": "Lesson", "path": "scenes/Lesson.json"}]})");
    // The single object and its single component give the `objects[0].components[0]` part of the
    // expected paths.
    folder.write("scenes/Lesson.json", R"({"objects": [{"id": "o", "name": "Overlay", "components": [
        {"id": "s", "type": "SoundManager", "fields": {"en": {"asset": "audio/voice.wav"}}}]}]})");
    engine::World world;
    auto& assets = world.service<engine::AssetDatabase>();
    assets.setContentRoot(folder.root());
    std::vector<std::string> texts;
    for (const engine::ContentProblem& p : engine::checkContentFolder(assets).problems) {
        // Each problem must be a warning and not an error, since a missing language leaves the
        // lesson usable.
        EXPECT_TRUE(p.warning) << p.text();
        texts.push_back(p.text());
    }
    // Comparing the whole list also fixes the order, Arabic before French, and shows that English
    // raises nothing.
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "warning: scenes/Lesson.json: objects[0].components[0].fields.ar: SoundManager has no "
                  "Arabic narration: its button will play nothing",
                  "warning: scenes/Lesson.json: objects[0].components[0].fields.fr: SoundManager has no "
                  "French narration: its button will play nothing"}));
}

}  // namespace
}  // namespace arbook::narration_checks_test
