/*
 * Checks the typed key and value store and the text file behind it. Values live in memory with
 * their type; save() writes them out only when something changed, and constructing a store on the
 * same path reads them back. Most file tests therefore write through one store, or by hand, and
 * look through a second one. The rest make loading or saving go wrong and check that one warning
 * appears, that the old contents survive and that the store can still be used. Tests on files work
 * in a temporary folder of their own.
 */
#include "platform/device/stored_settings.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.hpp"

namespace arbook::engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte as it is, so contents can be compared exactly. A file that cannot
// be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Opening for output truncates, so whatever the file held before is replaced.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Directory iteration has no fixed order; sorting lets tests compare against a plain list.
std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test a fresh folder, so tests running side by side never share a settings file. The
// member file is only a path: nothing exists there until a test or a save writes it.
class StoredSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "arbook-settings-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's writable
        // buffer, and pattern holds the real name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "settings.json";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    fs::path file;
};

// Keys and values the line format has to carry through untouched.
const std::vector<std::string> kAwkwardTexts = {
    "",
    "plain",
    "two words",
    "say \"hi\"",
    "back\\slash\\",
    "line one\nline two\r\n",
    "tab\there",
    std::string("nul\0byte", 8),
    "\x01\x1f\x7f",
    "gr\xc3\xb6\xc3\x9f"
    "e \xe2\x9c\x93 \xf0\x9f\x94\xac",
    "\\n is not a newline",
    "i \"fake\" 3\nend 0",
};

// The stored keys are as awkward as the values, since both pass through the same quoting. The
// limits, infinities, the smallest denormal and negative zero are the numbers a careless text
// format loses first.
TEST_F(StoredSettingsFile, EveryValueSurvivesASaveAndALoad) {
    const std::vector<int> ints = {0, -1, 42, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()};
    const std::vector<float> floats = {0.0f,
                                       -0.0f,
                                       0.1f,
                                       -3.5e-7f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    {
        StoredSettings settings(file.string());
        for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i)
            settings.setString(kAwkwardTexts[i], kAwkwardTexts[i]);
        for (std::size_t i = 0; i < ints.size(); ++i) settings.setInt("int " + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i)
            settings.setFloat("float " + std::to_string(i), floats[i]);
        // NaN is unequal to itself and would fail the EXPECT_EQ loop below, so it has its own key
        // and an isnan check.
        settings.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(settings.save());
        EXPECT_FALSE(settings.isDirty());
    }
    // Capturing starts only now, so that the lines seen belong to the load.
    LogCapture log;
    StoredSettings loaded(file.string());
    EXPECT_TRUE(log.lines().empty()) << readFile(file);
    EXPECT_FALSE(loaded.loadedDamagedFile());
    // 12 texts, 5 ints, 8 floats and the NaN make 26 entries. A key that was merged with another
    // or dropped on the way changes the sum.
    EXPECT_EQ(loaded.size(), kAwkwardTexts.size() + ints.size() + floats.size() + 1);
    // The fallback is none of the stored texts, so a lost key cannot pass for a value; the 7 in
    // the two loops below does the same for numbers.
    for (const auto& text : kAwkwardTexts) EXPECT_EQ(loaded.getString(text, "missing"), text);
    for (std::size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(loaded.getInt("int " + std::to_string(i), 7), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        float value = loaded.getFloat("float " + std::to_string(i), 7.0f);
        EXPECT_EQ(value, floats[i]) << i;
        // -0.0f equals 0.0f, so only the sign bit tells whether the minus survived.
        EXPECT_EQ(std::signbit(value), std::signbit(floats[i])) << i;
    }
    EXPECT_TRUE(std::isnan(loaded.getFloat("nan")));
}

// A getter of the wrong type gives its default and never converts: the int 3 read as a float
// yields -1.0f here, not 3.0f.
TEST(StoredSettings, ValuesKeepTheirType) {
    StoredSettings settings;
    settings.setInt("i", 3);
    settings.setFloat("f", 2.5f);
    settings.setString("s", "text");

    EXPECT_EQ(settings.getInt("i"), 3);
    EXPECT_EQ(settings.getFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(settings.getString("i", "d"), "d");
    EXPECT_EQ(settings.getFloat("f"), 2.5f);
    EXPECT_EQ(settings.getInt("f", -1), -1);
    EXPECT_EQ(settings.getString("f", "d"), "d");
    EXPECT_EQ(settings.getString("s"), "text");
    EXPECT_EQ(settings.getInt("s", -1), -1);
    EXPECT_EQ(settings.getFloat("s", -1.0f), -1.0f);

    // Storing again under a key replaces the type with the value.
    settings.setString("i", "now text");
    EXPECT_EQ(settings.getInt("i", -1), -1);
    EXPECT_EQ(settings.getString("i"), "now text");
}

TEST(StoredSettings, MissingKeysGiveTheDefaults) {
    StoredSettings settings;
    EXPECT_EQ(settings.getInt("none"), 0);
    EXPECT_EQ(settings.getFloat("none"), 0.0f);
    EXPECT_EQ(settings.getString("none"), "");
    EXPECT_EQ(settings.getInt("none", 9), 9);
    EXPECT_EQ(settings.getFloat("none", 9.5f), 9.5f);
    EXPECT_EQ(settings.getString("none", "nine"), "nine");
    EXPECT_FALSE(settings.hasKey("none"));
}

TEST(StoredSettings, DeletingKeys) {
    StoredSettings settings;
    EXPECT_FALSE(settings.isDirty());
    settings.setInt("a", 1);
    settings.setInt("b", 2);
    EXPECT_TRUE(settings.hasKey("a"));
    EXPECT_TRUE(settings.save());
    EXPECT_FALSE(settings.isDirty());

    // Deleting a key that is not there changes nothing and must not cause a write at the next
    // save.
    settings.deleteKey("absent");
    EXPECT_FALSE(settings.isDirty());
    settings.deleteKey("a");
    EXPECT_TRUE(settings.isDirty());
    EXPECT_FALSE(settings.hasKey("a"));
    EXPECT_EQ(settings.getInt("a", -1), -1);
    EXPECT_TRUE(settings.hasKey("b"));

    settings.deleteAll();
    EXPECT_FALSE(settings.hasKey("b"));
    EXPECT_EQ(settings.size(), 0u);
}

TEST_F(StoredSettingsFile, DeletionsReachTheFile) {
    {
        StoredSettings settings(file.string());
        settings.setInt("kept", 1);
        settings.setInt("dropped", 2);
        ASSERT_TRUE(settings.save());
        // The first save already put this key into the file, so the second has to write the
        // remaining entries anew; adding to the old file would leave the key there.
        settings.deleteKey("dropped");
        ASSERT_TRUE(settings.save());
    }
    StoredSettings loaded(file.string());
    EXPECT_TRUE(loaded.hasKey("kept"));
    EXPECT_FALSE(loaded.hasKey("dropped"));
}

TEST_F(StoredSettingsFile, AMissingFileIsAFirstRunAndSavingMakesItsFolder) {
    file = folder / "deeper" / "still" / "settings.json";
    LogCapture log;
    StoredSettings settings(file.string());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(settings.size(), 0u);
    EXPECT_FALSE(settings.loadedDamagedFile());

    // Saving with no changes succeeds without creating even the folders.
    ASSERT_TRUE(settings.save());
    EXPECT_FALSE(fs::exists(file)) << "nothing changed, nothing written";

    settings.setInt("volume", 5);
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(StoredSettings(file.string()).getInt("volume"), 5);
    // The listing also proves that the save left no temporary file next to the result.
    EXPECT_EQ(folderEntries(file.parent_path()), std::vector<std::string>{"settings.json"});
}

// One unreadable file: what becomes the test's name, contents goes to disk byte for byte, and line
// is the line, counted from 1, that the warning has to name.
struct DamagedCase {
    const char* what;
    std::string contents;
    int line;
};

class DamagedSettingsFile : public StoredSettingsFile, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettingsFile, WarnsOnceStartsEmptyAndKeepsTheFileUntilTheNextSave) {
    const auto& damaged = GetParam();
    writeFile(file, damaged.contents);

    LogCapture log;
    StoredSettings settings(file.string());
    ASSERT_EQ(log.lines().size(), 1u);
    const LogLine& warning = log.lines()[0];
    EXPECT_EQ(warning.level, LogLevel::Warning);
    EXPECT_NE(warning.text.find(file.string()), std::string::npos) << warning.text;
    EXPECT_NE(warning.text.find("line " + std::to_string(damaged.line) + " "), std::string::npos)
        << warning.text;
    EXPECT_EQ(settings.size(), 0u);
    EXPECT_TRUE(settings.loadedDamagedFile());

    // Loading a damaged file does not make the store dirty. The user's file stays in place until
    // there is something new to write, and only then is it copied aside.
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(readFile(file), damaged.contents) << "a save with nothing to write leaves the file alone";
    EXPECT_FALSE(fs::exists(folder / "settings.json.damaged"));

    settings.setString("fresh", "start");
    ASSERT_TRUE(settings.save());
    ASSERT_TRUE(fs::exists(folder / "settings.json.damaged"));
    EXPECT_EQ(readFile(folder / "settings.json.damaged"), damaged.contents);
    // Still the one warning from loading: setting the old file aside adds none.
    EXPECT_EQ(log.lines().size(), 1u);

    LogCapture again;
    StoredSettings reloaded(file.string());
    EXPECT_TRUE(again.lines().empty());
    EXPECT_EQ(reloaded.getString("fresh"), "start");
}

INSTANTIATE_TEST_SUITE_P(
    StoredSettings, DamagedSettingsFile,
    ::testing::Values(DamagedCase{"empty", "", 1},
                      DamagedCase{"other version", "arbook-settings 2\nend 0\n", 1},
                      DamagedCase{"foreign file", "{\"volume\": 3}\n", 1},
                      DamagedCase{"bad int", "arbook-settings 1\ni \"a\" 1\ni \"b\" 12x\nend 2\n", 3},
                      DamagedCase{"int too large", "arbook-settings 1\ni \"a\" 99999999999\nend 1\n", 2},
                      DamagedCase{"bad float", "arbook-settings 1\nf \"a\" fast\nend 1\n", 2},
                      DamagedCase{"unclosed key", "arbook-settings 1\ns \"a b\nend 1\n", 2},
                      DamagedCase{"bad escape", "arbook-settings 1\ns \"a\" \"\\q\"\nend 1\n", 2},
                      DamagedCase{"unknown type", "arbook-settings 1\nb \"a\" true\nend 1\n", 2},
                      DamagedCase{"repeated key", "arbook-settings 1\ni \"a\" 1\ni \"a\" 2\nend 2\n", 3},
                      DamagedCase{"cut mid-line", "arbook-settings 1\ni \"a\" 1\ni \"b\" 1", 3},
                      DamagedCase{"cut after a line", "arbook-settings 1\ni \"a\" 1\n", 3},
                      DamagedCase{"count mismatch", "arbook-settings 1\ni \"a\" 1\nend 2\n", 3},
                      DamagedCase{"text after the end", "arbook-settings 1\nend 0\ni \"a\" 1\n", 3}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "cut
        // mid-line" becomes cut_mid_line. Names must also stay unique within the suite.
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ' || c == '-') c = '_';
        return name;
    });

// Root ignores permissions, so the write is made to fail with a file size
// limit instead.
class FileSizeLimit {
public:
    // Past the limit the system sends SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error instead, which the code under test can handle.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Only the soft limit is lowered. An unprivileged process cannot raise its hard limit
        // again, so lowering that would make the destructor's restore fail.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit goes first and the handler second, so the signal's default action is never back
    // while the small limit still holds.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(StoredSettingsFile, AFailedSaveWarnsAndKeepsTheOldFile) {
    StoredSettings settings(file.string());
    settings.setString("name", "short");
    ASSERT_TRUE(settings.save());
    const std::string before = readFile(file);

    // 64 KiB against a limit of 1024 bytes: the write cannot fit, however small the format's
    // overhead is.
    settings.setString("name", std::string(64 * 1024, 'x'));
    LogCapture log;
    bool saved = true;
    {
        // The limit holds for the whole process, so it covers just the save and is lifted before
        // the checks write any output.
        FileSizeLimit limit(1024);
        saved = settings.save();
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find(file.string()), std::string::npos);
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"settings.json"})
        << "no temporary file left behind";
    // A failed save must leave the store dirty, or the retry below would see nothing to do and
    // report success without writing.
    EXPECT_TRUE(settings.isDirty());

    ASSERT_TRUE(settings.save());
    EXPECT_EQ(StoredSettings(file.string()).getString("name").size(), 64u * 1024u);
}

// A link planted where the damaged file's copy goes is replaced, not
// followed: what it points at is never written.
TEST_F(StoredSettingsFile, TheDamagedCopyNeverFollowsALink) {
    writeFile(file, "not a settings file\n");
    const fs::path victim = folder / "victim.txt";
    writeFile(victim, "precious");
    // The link has to be in place before the save, because that is when the damaged file is copied
    // aside.
    fs::create_symlink(victim, folder / "settings.json.damaged");
    LogCapture log;
    StoredSettings settings(file.string());
    settings.setInt("a", 1);
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(readFile(victim), "precious");
    // is_symlink looks at the entry itself, so this shows that a regular file now stands where the
    // link was.
    EXPECT_FALSE(fs::is_symlink(folder / "settings.json.damaged"));
    EXPECT_EQ(readFile(folder / "settings.json.damaged"), "not a settings file\n");
    EXPECT_EQ(StoredSettings(file.string()).getInt("a"), 1);
}

// Saves killed before their rename leave temporary files; the next start
// removes the stale ones of this file, and nothing else.
TEST_F(StoredSettingsFile, StaleTemporariesOfKilledSavesAreRemovedAtTheNextStart) {
    // One hour counts as stale. The file named fresh1 keeps its present time, as the temporary of
    // a save still under way would.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name :
         {"settings.json.tmp-Ab12Cd", "settings.json.tmp-zzzzzz", "settings.json.tmp-fresh1",
          "settings.json.tmp-toolong", "other.json.tmp-Ab12Cd", "notes.txt"}) {
        writeFile(folder / name, "partial");
        if (std::string(name) != "settings.json.tmp-fresh1") fs::last_write_time(folder / name, old);
    }
    // Constructing the store does the cleaning, even though settings.json itself does not exist.
    // Two files go; the others stay for being too new, for a seven-character ending instead of
    // six, or for not belonging to settings.json.
    StoredSettings settings(file.string());
    EXPECT_EQ(folderEntries(folder),
              (std::vector<std::string>{"notes.txt", "other.json.tmp-Ab12Cd", "settings.json.tmp-fresh1",
                                        "settings.json.tmp-toolong"}));
}

TEST_F(StoredSettingsFile, AFolderThatCannotBeMadeFailsTheSave) {
    // A regular file stands where the path needs a folder, so creating the folder fails, and it
    // does so for root as well.
    writeFile(folder / "plain-file", "");
    StoredSettings settings((folder / "plain-file" / "settings.json").string());
    settings.setInt("a", 1);
    LogCapture log;
    EXPECT_FALSE(settings.save());
    EXPECT_EQ(log.count("warning: could not save settings"), 1u);
}

// With no path there is nothing to write, but save() still succeeds and clears the dirty mark, so
// callers need no special case.
TEST(StoredSettings, InMemorySavesWithoutAFile) {
    StoredSettings settings;
    EXPECT_TRUE(settings.isInMemory());
    settings.setInt("a", 1);
    EXPECT_TRUE(settings.save());
    EXPECT_FALSE(settings.isDirty());
    EXPECT_EQ(settings.getInt("a"), 1);
}

// Holds one environment variable for a test and puts its earlier state back at the end. Unset and
// empty are kept apart, because an empty saved_ optional means the variable did not exist.
class Environment {
public:
    explicit Environment(const char* name) : name_(name) {
        // The value is copied, since a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~Environment() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Null removes the variable, whereas an empty string sets it to nothing; the cases below need
    // both.
    void set(const char* value) {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> saved_;
};

// Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all lead to
// .local/share under HOME.
TEST(StoredSettings, DefaultPathFollowsTheDataHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/home", "/home/ana", "/data/home/arbook/settings.json"},
        {nullptr, "/home/ana", "/home/ana/.local/share/arbook/settings.json"},
        {"", "/home/ana", "/home/ana/.local/share/arbook/settings.json"},
        {"relative/data", "/home/ana", "/home/ana/.local/share/arbook/settings.json"},
    };
    // Both guards stand outside the loop, so the user's own values return once, after the last
    // case.
    Environment xdg("XDG_DATA_HOME");
    Environment home("HOME");
    for (const auto& c : cases) {
        xdg.set(c.xdg);
        home.set(c.home);
        EXPECT_EQ(defaultSettingsPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
}  // namespace arbook::engine
