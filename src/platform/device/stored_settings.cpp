/*
 * Keeps typed settings in a map and moves them to and from a line-based text file. Loading clears
 * stale temporaries, reads the whole file and parses it into a separate map, which becomes the
 * live one only if the text is good to its end. Changes to the live map mark it dirty, and save()
 * then serialises it and swaps the new file in by rename. A damaged flag set while loading makes
 * save() copy the bad file aside before replacing it.
 */
#include "platform/device/stored_settings.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/core/log.hpp"
#include "platform/core/text_lines.hpp"

// The file is line based so a damaged one can be pinned to a line:
//
//   arbook-settings 1
//   i "volume" 7
//   f "music volume" 0.75
//   s "player name" "Ana \"the\" explorer"
//   end 3
//
// Keys and strings are quoted; backslash, quote and control bytes are escaped
// and every other byte (UTF-8 included) is written as is. The closing count
// tells a complete file from one cut short after a whole line.

namespace arbook::engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "arbook-settings 1";
constexpr std::string_view kEnd = "end ";

// Escaping keeps an entry on one line, since a raw newline in a value would split it. A control
// byte without a short form becomes two hex digits: 0x1f is written as \x1f.
void appendQuoted(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (char c : text) {
        // Where char is signed, UTF-8 bytes are negative and would pass the test for control bytes
        // without this cast.
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    out += "\\x";
                    out.push_back(kHex[byte >> 4]);
                    out.push_back(kHex[byte & 0xf]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

// Gives -1 for anything that is not a hex digit. Upper case is accepted although appendQuoted()
// writes lower case.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads one quoted text from the front of `rest` and drops it from `rest`.
bool takeQuoted(std::string_view& rest, std::string& out) {
    if (rest.empty() || rest.front() != '"') return false;
    out.clear();
    std::size_t i = 1;
    while (i < rest.size()) {
        char c = rest[i];
        auto byte = static_cast<unsigned char>(c);
        if (c == '"') {
            // i is at the closing quote; what follows it, such as the space before a value, stays
            // in rest for the caller.
            rest.remove_prefix(i + 1);
            return true;
        }
        // appendQuoted() escapes these bytes, so a raw one cannot come from a file it wrote.
        if (byte < 0x20 || byte == 0x7f) return false;
        if (c != '\\') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= rest.size()) return false;
        char e = rest[i + 1];
        i += 2;
        switch (e) {
            case '\\':
                out.push_back('\\');
                break;
            case '"':
                out.push_back('"');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'x': {
                // i already stands on the first of the two digits, so i + 1 must still lie inside
                // rest.
                if (i + 1 >= rest.size()) return false;
                int hi = hexDigit(rest[i]), lo = hexDigit(rest[i + 1]);
                if (hi < 0 || lo < 0) return false;
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    // The text ran out before a closing quote. rest is unchanged, but out may hold the part read
    // so far.
    return false;
}

// Writes value only on success, so the caller's initial value survives a failure.
template <class T>
bool parseWhole(std::string_view text, T& value) {
    const auto number = text_lines::number<T>(text);
    if (number) value = *number;
    return number.has_value();
}

// std::to_chars ignores the locale, so 0.75 is not written with a comma, and it gives a finite
// float the shortest digits that read back to the same value. 64 bytes are enough for the int,
// float and size_t values passed here, so the result's error code is not looked at.
template <class T>
void appendNumber(std::string& out, T value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

struct LoadFailure {
    std::size_t line;
    std::string reason;
};

using Values = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

// Returns the first failure, or nullopt for a complete text. Entries go straight into values,
// which must start empty for the closing count to match and must be thrown away after a failure,
// as it then holds the entries read so far.
std::optional<LoadFailure> parseSettings(std::string_view text, Values& values) {
    text_lines::Lines lines(text);
    bool ended = false;
    for (text_lines::Line read; lines.next(read);) {
        const auto lineNumber = static_cast<std::size_t>(read.number);
        // serialise() ends the last line with a newline too, so an unended line means a cut file
        // even when it looks whole: "end 3" could be the start of "end 30".
        if (!read.ended) return LoadFailure{lineNumber, "the file ends mid-line"};
        const std::string_view line = read.text;

        if (ended) return LoadFailure{lineNumber, "text after the end line"};
        if (lineNumber == 1) {
            if (line != kHeader) return LoadFailure{1, "unknown version line"};
            continue;
        }
        // No valid entry can look like this line, because an entry has a space as its second
        // character.
        if (line.starts_with(kEnd)) {
            std::size_t count = 0;
            if (!parseWhole(line.substr(kEnd.size()), count)) return LoadFailure{lineNumber, "bad end line"};
            // Repeated keys are refused below, so the map's size equals the number of entries
            // read. Two entries before "end 3" show that a whole line was lost.
            if (count != values.size()) return LoadFailure{lineNumber, "the entry count does not match"};
            ended = true;
            continue;
        }
        // The size test guards line[1], and it also refuses an empty line.
        if (line.size() < 2 || line[1] != ' ') return LoadFailure{lineNumber, "unreadable entry"};
        char kind = line[0];
        std::string_view rest = line.substr(2);
        std::string key;
        // For the entry i "volume" 7 this leaves rest at the space before the 7, which is then
        // dropped so that rest is just the value.
        if (!takeQuoted(rest, key) || rest.empty() || rest.front() != ' ')
            return LoadFailure{lineNumber, "unreadable key"};
        rest.remove_prefix(1);
        // emplace would silently keep the first value of a repeated key.
        if (values.contains(key)) return LoadFailure{lineNumber, "repeated key"};
        switch (kind) {
            case 'i': {
                int v = 0;
                if (!parseWhole(rest, v)) return LoadFailure{lineNumber, "bad int value"};
                values.emplace(std::move(key), v);
                break;
            }
            case 'f': {
                float v = 0.0f;
                if (!parseWhole(rest, v)) return LoadFailure{lineNumber, "bad float value"};
                values.emplace(std::move(key), v);
                break;
            }
            case 's': {
                std::string v;
                // takeQuoted() stops at the closing quote, so leftover text after it needs its own
                // test.
                if (!takeQuoted(rest, v) || !rest.empty()) return LoadFailure{lineNumber, "bad string value"};
                values.emplace(std::move(key), std::move(v));
                break;
            }
            default:
                return LoadFailure{lineNumber, "unknown entry type"};
        }
    }
    // With no lines the loop body never ran, so the header has not been checked either.
    if (lines.count() == 0) return LoadFailure{1, "the file is empty"};
    if (!ended)
        return LoadFailure{static_cast<std::size_t>(lines.count()) + 1, "the file ends before its end line"};
    return std::nullopt;
}

// The map is sorted by key, so equal settings give the same text. An empty map gives the header
// and "end 0", which parseSettings() accepts.
std::string serialise(const Values& values) {
    std::string out(kHeader);
    out.push_back('\n');
    for (const auto& [key, value] : values) {
        if (std::holds_alternative<int>(value)) {
            out += "i ";
            appendQuoted(out, key);
            out.push_back(' ');
            appendNumber(out, std::get<int>(value));
        } else if (std::holds_alternative<float>(value)) {
            out += "f ";
            appendQuoted(out, key);
            out.push_back(' ');
            appendNumber(out, std::get<float>(value));
        } else {
            out += "s ";
            appendQuoted(out, key);
            out.push_back(' ');
            appendQuoted(out, std::get<std::string>(value));
        }
        out.push_back('\n');
    }
    out += kEnd;
    appendNumber(out, values.size());
    out.push_back('\n');
    return out;
}

std::string errnoText(int error) { return std::strerror(error); }

// Writes `contents` to a fresh file beside `target`, flushes it to the disk and
// renames it over `target`, so a crash at any point leaves either the old file
// or the new one. Returns an empty string on success, the reason otherwise.
std::string replaceAtomically(const fs::path& target, const std::string& contents) {
    // mkstemp replaces the six X's in place, so pattern then holds the real name for the rename
    // and the clean-up. The file sits in the target's folder because rename cannot cross file
    // systems.
    std::string pattern = target.string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return "cannot create a temporary file: " + errnoText(errno);

    std::string failure;
    const char* data = contents.data();
    std::size_t left = contents.size();
    // write may take fewer bytes than offered, so data and left move on by what it took. EINTR
    // means a signal came before any byte was written, and the same call is repeated.
    while (left > 0 && failure.empty()) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            failure = "write failed: " + errnoText(errno);
        } else {
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    // Has to come before the rename; otherwise a crash could leave the target's name on contents
    // that never reached the disk.
    if (failure.empty() && ::fsync(fd) != 0) failure = "fsync failed: " + errnoText(errno);
    // Runs after a failure too, so the descriptor is not leaked, but the earlier reason is the one
    // kept.
    if (::close(fd) != 0 && failure.empty()) failure = "close failed: " + errnoText(errno);
    if (failure.empty() && ::rename(pattern.c_str(), target.c_str()) != 0)
        failure = "rename failed: " + errnoText(errno);
    if (!failure.empty()) {
        ::unlink(pattern.c_str());
        return failure;
    }

    // Makes the rename itself durable; the new file is already in place, so a
    // failure here is not worth failing the save for.
    fs::path folder = target.parent_path();
    // A bare file name has an empty parent path and lives in the current folder.
    if (folder.empty()) folder = ".";
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace

StoredSettings::StoredSettings() = default;

// load() reads path_, so the path must be in place first. Loading does not set dirty_.
StoredSettings::StoredSettings(std::string filePath) : path_(std::move(filePath)) { load(); }

// A save killed between making its temporary file and renaming it leaves the
// file behind; the next start removes ours. One younger than a minute may be
// another process's save still under way.
static void removeStaleTemporaries(const fs::path& target) {
    std::error_code ec;
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const std::string prefix = target.filename().string() + ".tmp-";
    const auto staleBefore = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    // The error_code forms keep a folder that is missing or cannot be read from throwing; the loop
    // then just ends.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // For settings.json, the name settings.json.tmp-a1B2c3 matches and settings.json.damaged
        // does not.
        const std::string name = it->path().filename().string();
        // mkstemp's six characters, nothing more.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code entry;
        // is_regular_file follows links, so links have to be ruled out separately.
        if (!it->is_regular_file(entry) || it->is_symlink(entry)) continue;
        // On failure last_write_time returns the earliest possible time, which would pass for
        // stale, so entry is checked as well.
        if (it->last_write_time(entry) > staleBefore || entry) continue;
        fs::remove(it->path(), entry);
    }
}

void StoredSettings::load() {
    removeStaleTemporaries(path_);
    std::error_code ec;
    auto status = fs::status(path_, ec);
    // Tested before ec, so a missing file is a first run whether or not the call also reports an
    // error for it.
    if (status.type() == fs::file_type::not_found) return;

    // damaged_ stays set until a save succeeds, since save() relies on it to keep a copy of the
    // file.
    auto reject = [&](std::string_view what) {
        damaged_ = true;
        values_.clear();
        Log::warning("settings file \"" + path_ + "\" " + std::string(what) +
                     "; starting with empty settings");
    };
    if (ec) return reject("cannot be read (" + ec.message() + ")");
    // Refused before opening, as opening a pipe, for example, could wait forever. fs::status
    // follows links, so a link to a regular file is accepted.
    if (status.type() != fs::file_type::regular) return reject("is not a regular file");

    std::ifstream in(path_, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Copying an empty file sets the fail bit on buffer, not on in, so it gets past this test and
    // the parser reports it as empty.
    if (!in || in.bad()) return reject("cannot be read");
    std::string text = std::move(buffer).str();

    Values loaded;
    if (auto failure = parseSettings(text, loaded))
        return reject("is damaged at line " + std::to_string(failure->line) + " (" + failure->reason + ")");
    values_ = std::move(loaded);
}

bool StoredSettings::save() {
    // Applies after a damaged load too: the bad file is left alone until some value has been
    // changed.
    if (!dirty_) return true;
    if (path_.empty()) {
        // Settings without a path count as saved, so isDirty() turns false here as well.
        dirty_ = false;
        return true;
    }
    fs::path target(path_);
    auto fail = [&](const std::string& reason) {
        Log::warning("could not save settings to \"" + path_ + "\": " + reason);
        return false;
    };

    std::error_code ec;
    if (target.has_parent_path()) {
        // A folder that already exists is no error; on a first run this creates every missing
        // level.
        fs::create_directories(target.parent_path(), ec);
        if (ec) return fail("cannot create its folder (" + ec.message() + ")");
    }
    // The copy has to succeed before the replacement below, which would destroy the only original.
    // If the file has gone since loading there is nothing to copy.
    if (damaged_ && fs::exists(target, ec)) {
        // Written like the file itself, through a temporary and a rename: a
        // link planted at "<file>.damaged" is replaced, never followed.
        std::ifstream in(target, std::ios::binary);
        std::ostringstream copy;
        copy << in.rdbuf();
        if (!in || in.bad()) return fail("cannot keep a copy of the damaged file (it cannot be read)");
        if (auto reason = replaceAtomically(path_ + ".damaged", std::move(copy).str()); !reason.empty())
            return fail("cannot keep a copy of the damaged file (" + reason + ")");
    }
    if (auto reason = replaceAtomically(target, serialise(values_)); !reason.empty()) return fail(reason);
    // Both flags are cleared only after the replacement worked, so a failed save can be tried
    // again with nothing lost.
    dirty_ = false;
    damaged_ = false;
    return true;
}

int StoredSettings::getInt(std::string_view key, int defaultValue) const {
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float StoredSettings::getFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null when another type is stored, so "volume" kept as the int 7 reads here as
    // defaultValue, not 7.0.
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

// Returns a copy, which stays valid when the entry is later changed or deleted.
std::string StoredSettings::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
    return std::string(defaultValue);
}

void StoredSettings::store(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    // Set without comparing, so storing an equal value still makes the next save() write the file.
    dirty_ = true;
}

void StoredSettings::setInt(std::string_view key, int value) { store(key, value); }
void StoredSettings::setFloat(std::string_view key, float value) { store(key, value); }
void StoredSettings::setString(std::string_view key, std::string_view value) {
    // A string_view does not convert to Value by itself, and the copy frees the caller's text from
    // having to outlive the call.
    store(key, std::string(value));
}

StoredSettings::Kind StoredSettings::kindOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return Kind::None;
    if (std::holds_alternative<int>(it->second)) return Kind::Int;
    if (std::holds_alternative<float>(it->second)) return Kind::Float;
    // String is what remains after the other two, so a type added to Value needs its own test
    // above.
    return Kind::String;
}

bool StoredSettings::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void StoredSettings::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    // An absent key changes nothing, so it does not cause a write.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void StoredSettings::deleteAll() {
    values_.clear();
    // Set even if the map was already empty; the next save() then writes a file with no entries.
    dirty_ = true;
}

std::string defaultSettingsPath() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            // Asks the user database when HOME is unset or empty. The entry belongs to the C
            // library and a later lookup may overwrite it, so its folder is copied into base
            // straight away.
            const passwd* entry = ::getpwuid(::getuid());
            home = entry ? entry->pw_dir : nullptr;
        }
        if (!home || !*home) return {};
        base = fs::path(home) / ".local" / "share";
    }
    // With HOME as /home/player this gives /home/player/.local/share/arbook/settings.json. Despite
    // that ending, the contents are the line format described above.
    return (base / "arbook" / "settings.json").string();
}

}  // namespace arbook::engine
