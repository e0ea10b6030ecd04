#pragma once
// What the ".anim" and ".controller" readers share: problems collected as
// "place: message" and the small JSON shapes both files use. Included only by
// the two readers' .cpp files (it brings the JSON library with it).
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arbook::engine::anim_file {

using Json = nlohmann::json;

// "curves.keys", or the key alone at the top.
std::string join(const std::string& place, const std::string& key);
std::string index(const std::string& place, std::size_t i);

bool isFiniteNumber(const Json& j);

// Collects problems, each "place: message", and reads the small shapes both
// files share.
class Problems {
public:
    void add(const std::string& place, const std::string& message);
    bool empty() const { return list_.empty(); }
    std::string joined() const;

    // What was read, or null with every problem in `error` when there were any.
    template <class T>
    std::shared_ptr<T> outcome(std::shared_ptr<T> read, std::string& error) const {
        if (empty()) return read;
        error = joined();
        return nullptr;
    }

    // The document when it parses to an object (anything else is reported).
    std::optional<Json> document(std::string_view text, const char* expected);
    // False when `object` is not an object (reported).
    bool object(const Json& j, const std::string& place, const char* expected);
    void knownKeys(const Json& object, const std::string& place, std::initializer_list<const char*> known);
    // An array member, or null when absent (or not an array: reported).
    const Json* array(const Json& object, const std::string& place, const char* key, const char* what);
    bool boolean(const Json& object, const std::string& place, const char* key, bool& out);
    // A finite number no less than `least` (when given).
    bool number(const Json& object, const std::string& place, const char* key, float& out,
                std::optional<float> least = std::nullopt);
    bool name(const Json& object, const std::string& place, const char* key, std::string& out);

private:
    std::vector<std::string> list_;
};

}  // namespace arbook::engine::anim_file
