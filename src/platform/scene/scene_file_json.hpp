#pragma once
// The scene file reader's view of a JSON document: parsed with simdjson for
// speed, read with nlohmann's rules. A key written twice counts once, at its
// first place with its last value, and every failure to parse gets the same
// message, with line, column and byte, as the other content readers give.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace arbook::engine::scene_file {

using Json = simdjson::dom::element;

inline bool isObject(Json j) { return j.type() == simdjson::dom::element_type::OBJECT; }
inline bool isArray(Json j) { return j.type() == simdjson::dom::element_type::ARRAY; }
inline bool isString(Json j) { return j.type() == simdjson::dom::element_type::STRING; }
inline bool isBool(Json j) { return j.type() == simdjson::dom::element_type::BOOL; }
inline bool isNull(Json j) { return j.type() == simdjson::dom::element_type::NULL_VALUE; }
inline bool isInteger(Json j) {
    const auto type = j.type();
    return type == simdjson::dom::element_type::INT64 || type == simdjson::dom::element_type::UINT64;
}
inline bool isNumber(Json j) { return isInteger(j) || j.type() == simdjson::dom::element_type::DOUBLE; }

// The typed reads, for a value whose type was checked.
inline std::string_view stringOf(Json j) { return j.get_string().value_unsafe(); }
inline bool boolOf(Json j) { return j.get_bool().value_unsafe(); }
inline double doubleOf(Json j) { return j.get_double().value_unsafe(); }
inline simdjson::dom::array arrayOf(Json j) { return j.get_array().value_unsafe(); }
inline simdjson::dom::object objectOf(Json j) { return j.get_object().value_unsafe(); }
inline bool isNonEmptyString(Json j) { return isString(j) && !stringOf(j).empty(); }

// Whether a key is the literal `name`: the length is known when compiled, so
// the comparison is a few loads, not a call.
template <std::size_t N>
inline bool keyIs(std::string_view key, const char (&name)[N]) {
    return key.size() == N - 1 && __builtin_memcmp(key.data(), name, N - 1) == 0;
}

// One bit per key, from its length and a few of its bytes: distinct keys
// mostly get distinct bits.
inline std::uint64_t keyBit(std::string_view key) {
    const std::size_t mix = key.empty()
                                ? 0
                                : key.size() * 0x9Fu + static_cast<unsigned char>(key.front()) * 0x3Bu +
                                      static_cast<unsigned char>(key[key.size() / 2]) * 0x1Fu +
                                      static_cast<unsigned char>(key.back()) * 0x65u;
    return std::uint64_t{1} << ((mix ^ (mix >> 6)) & 63);
}

// Calls f(key, value) once per distinct key, in the order keys first appear,
// with the value written last.
template <class F>
void forEachMember(Json j, F&& f) {
    const simdjson::dom::object object = objectOf(j);
    constexpr std::size_t small = 16;
    const std::size_t count = object.size();
    if (count <= 1) {
        for (auto member : object) f(member.key, member.value);
        return;
    }
    if (count <= small) {
        // A key written twice is rare: when no two keys share a bit they are
        // all distinct, without comparing any two; only a shared bit makes
        // the keys compared in full. The members are kept in storage left
        // uninitialised, as most objects have a few of the sixteen.
        struct Member {
            std::string_view key;
            Json value;
        };
        union Members {
            Members() {}
            Member at[small];
        } members;
        std::size_t n = 0;
        std::uint64_t bits = 0;
        bool shared = false;
        for (auto member : object) {
            std::construct_at(&members.at[n++], Member{member.key, member.value});
            const std::uint64_t bit = keyBit(member.key);
            shared = shared || (bits & bit) != 0;
            bits |= bit;
        }
        const Member* at = members.at;
        if (!shared) {
            for (std::size_t i = 0; i < n; ++i) f(at[i].key, at[i].value);
            return;
        }
        for (std::size_t i = 0; i < n; ++i) {
            bool seen = false;
            for (std::size_t k = 0; k < i && !seen; ++k) seen = at[k].key == at[i].key;
            if (seen) continue;
            Json value = at[i].value;
            for (std::size_t k = i + 1; k < n; ++k)
                if (at[k].key == at[i].key) value = at[k].value;
            f(at[i].key, value);
        }
        return;
    }
    std::unordered_map<std::string_view, Json> last;
    last.reserve(count);
    for (auto member : object) last.insert_or_assign(member.key, member.value);
    for (auto member : object) {
        auto it = last.find(member.key);
        if (it == last.end()) continue;
        f(member.key, it->second);
        last.erase(it);
    }
}

// The value of `key` (the last one written), if the object has it.
template <std::size_t N>
inline std::optional<Json> member(Json j, const char (&key)[N]) {
    std::optional<Json> found;
    for (auto m : objectOf(j))
        if (keyIs(m.key, key)) found = m.value;
    return found;
}
inline std::optional<Json> member(Json j, std::string_view key) {
    std::optional<Json> found;
    for (auto m : objectOf(j))
        if (m.key == key) found = m.value;
    return found;
}

// Keys counted once however often they are written.
inline std::size_t distinctKeys(Json j) {
    std::size_t count = 0;
    forEachMember(j, [&](std::string_view, Json) { ++count; });
    return count;
}

// One parsed file. The values viewed from it live as long as the document.
// Its parser is borrowed from the thread's spares and given back after, so
// reading file after file reuses the parser's buffers instead of mapping and
// unmapping them each time; a parser grown past a few megabytes is let go.
class JsonDocument {
public:
    JsonDocument() = default;
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // nullopt with `error` as "malformed JSON: ..." and `place` as its
    // position when the text is not JSON.
    std::optional<Json> parse(std::string_view text, std::string& place, std::string& error);

    // Parsers up to this capacity (in bytes of text) are kept for the next file.
    static constexpr std::size_t keptCapacity = std::size_t{8} << 20;

private:
    std::unique_ptr<simdjson::dom::parser> parser_;
    std::unique_ptr<simdjson::dom::parser> deep_;
    std::string rewritten_;
};

}  // namespace arbook::engine::scene_file
