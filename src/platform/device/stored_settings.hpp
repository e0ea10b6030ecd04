#pragma once
// The player's preferences: small int, float and string values by key, kept in
// one file in the user's data folder and written back when the app saves (at
// quit, and whenever it chooses to).
//
// A value keeps the type it was stored with: reading an int key as a float (or
// any other mismatch) gives the caller's default, so a renamed setting that
// changed type never reads garbage. Storing under an existing key replaces both
// the value and its type.
//
// Nothing is written until save(); the destructor does not save. A damaged file
// is reported once when it is read, the store starts empty, and the damaged file
// stays untouched until the next successful save, which first keeps a copy of it
// beside the original as "<file>.damaged".
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace arbook::engine {

class StoredSettings {
public:
    // In memory only: save() succeeds without writing anything.
    StoredSettings();
    // Backed by `filePath`, which is read now; a missing file is a first run
    // and starts empty without a word.
    explicit StoredSettings(std::string filePath);

    // The settings made current by the innermost live StoredSettingsScope
    // (stored_settings_scope.hpp), or null.
    static StoredSettings* current();

    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    // The value as a session reads it: an int, a float or a string Value;
    // null when the key is not there.
    enum class Kind { None, Int, Float, String };
    Kind kindOf(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the values if anything changed since the last save. Returns false
    // (after one warning line) when the file could not be written; the old file
    // is then left as it was and the values stay unsaved.
    bool save();

    bool isDirty() const { return dirty_; }
    bool isInMemory() const { return path_.empty(); }
    const std::string& filePath() const { return path_; }
    // True when the file existed but could not be read back.
    bool loadedDamagedFile() const { return damaged_; }
    std::size_t size() const { return values_.size(); }

private:
    using Value = std::variant<int, float, std::string>;
    void load();
    void store(std::string_view key, Value value);

    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    bool damaged_ = false;
};

// $XDG_DATA_HOME/arbook/settings.json, or ~/.local/share/arbook/settings.json
// when that is unset (or not absolute, which the XDG rules say to ignore).
// Empty when no home folder can be found; the caller then keeps settings in
// memory.
std::string defaultSettingsPath();

}  // namespace arbook::engine
