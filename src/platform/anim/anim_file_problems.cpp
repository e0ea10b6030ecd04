/*
 * Turns JSON text into checked values and records each mistake as text, so a reader can go on and
 * report several at once. A reader calls document() first, then walks the tree with the shape
 * helpers, passing down a place string that join() and index() extend. The helpers add to one
 * shared list, and whether it is empty at the end decides whether outcome() hands out the result.
 */
#include "platform/anim/anim_file_problems.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/json_messages.hpp"

namespace arbook::engine::anim_file {

using json_messages::describe;
using json_messages::parseReason;
using json_messages::position;

// join("", "loop") is "loop"; join("events[1]", "time") is "events[1].time".
std::string join(const std::string& place, const std::string& key) {
    return place.empty() ? key : place + "." + key;
}

std::string index(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }

bool isFiniteNumber(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

void Problems::add(const std::string& place, const std::string& message) {
    list_.push_back(place.empty() ? message : place + ": " + message);
}

std::string Problems::joined() const {
    std::string text;
    for (const std::string& p : list_) text += (text.empty() ? "" : "; ") + p;
    return text;
}

std::optional<Json> Problems::document(std::string_view text, const char* expected) {
    Json doc;
    // The narrower parse_error is caught first because it carries a byte offset; the second
    // handler takes the library's other errors, such as a number like 1e999 that no double can
    // hold.
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        add(position(text, e.byte), "malformed JSON: " + parseReason(e.what()));
        return std::nullopt;
    } catch (const Json::exception& e) {
        add(json_messages::failurePlace(text, e), "malformed JSON: " + parseReason(e.what()));
        return std::nullopt;
    }
    if (!doc.is_object()) {
        add("", std::string("expected ") + expected + ", found " + describe(doc));
        return std::nullopt;
    }
    return doc;
}

bool Problems::object(const Json& j, const std::string& place, const char* expected) {
    if (j.is_object()) return true;
    add(place, std::string("expected ") + expected + ", found " + describe(j));
    return false;
}

// The value must have passed object() already: it.key() throws for other JSON values. Keys are
// visited in sorted order, so unknown ones are listed alphabetically, not as the file has them.
void Problems::knownKeys(const Json& object, const std::string& place,
                         std::initializer_list<const char*> known) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; })) continue;
        std::string list;
        for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
        add(join(place, it.key()), "unknown key " + inQuotes(it.key()) + "; known keys: " + list);
    }
}

const Json* Problems::array(const Json& object, const std::string& place, const char* key, const char* what) {
    auto it = object.find(key);
    if (it == object.end()) return nullptr;
    if (!it->is_array()) {
        add(join(place, key), std::string("expected an array of ") + what + ", found " + describe(*it));
        return nullptr;
    }
    return &*it;
}

// True means nothing was wrong, not that the key was there: an absent key leaves `out` untouched,
// so the caller's initial value serves as the default.
bool Problems::boolean(const Json& object, const std::string& place, const char* key, bool& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) {
        add(join(place, key), "expected true or false, found " + describe(*it));
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool Problems::number(const Json& object, const std::string& place, const char* key, float& out,
                      std::optional<float> least) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    // Checked as a double before narrowing: 1e39 is finite but beyond the largest float.
    const bool fits = isFiniteNumber(*it) && std::abs(it->get<double>()) <= std::numeric_limits<float>::max();
    if (!fits || (least && it->get<double>() < *least)) {
        add(join(place, key), std::string(least ? "expected a number of at least " + Json(*least).dump()
                                                : "expected a number") +
                                  ", found " + describe(*it));
        return false;
    }
    out = it->get<float>();
    return true;
}

bool Problems::name(const Json& object, const std::string& place, const char* key, std::string& out) {
    auto it = object.find(key);
    // Unlike in boolean() and number(), a missing key is a problem here, reported at the owner's
    // place.
    if (it == object.end()) {
        add(place, std::string("needs a ") + inQuotes(key));
        return false;
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
        add(join(place, key), "expected a non-empty string, found " + describe(*it));
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace arbook::engine::anim_file
