#include "platform/scene/scene_file_json.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/json_messages.hpp"

namespace arbook::engine::scene_file {

namespace {

// How deep the text's brackets go, strings aside.
std::size_t nesting(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// A template read while its scene is read takes a second parser, so a few
// are kept.
constexpr std::size_t keptParsers = 4;

std::vector<std::unique_ptr<simdjson::dom::parser>>& spareParsers() {
    thread_local std::vector<std::unique_ptr<simdjson::dom::parser>> spares;
    return spares;
}

}  // namespace

JsonDocument::~JsonDocument() {
    if (!parser_ || parser_->capacity() > keptCapacity) return;
    auto& spares = spareParsers();
    if (spares.size() < keptParsers) spares.push_back(std::move(parser_));
}

std::optional<Json> JsonDocument::parse(std::string_view text, std::string& place, std::string& error) {
    if (!parser_) {
        auto& spares = spareParsers();
        if (spares.empty()) {
            parser_ = std::make_unique<simdjson::dom::parser>();
        } else {
            parser_ = std::move(spares.back());
            spares.pop_back();
        }
    }
    Json root;
    const auto first = parser_->parse(text.data(), text.size()).get(root);
    if (first == simdjson::SUCCESS) return root;
    // The limits on objects and values say more about deep nesting than the
    // parser's own stack could: read it whole and let them speak.
    auto parseDeep = [&](std::string_view deepText) -> std::optional<Json> {
        deep_ = std::make_unique<simdjson::dom::parser>();
        const std::size_t depth = nesting(deepText) + 2;
        if (deep_->allocate(deepText.size(), depth) != simdjson::SUCCESS) return std::nullopt;
        if (deep_->parse(deepText.data(), deepText.size()).get(root) != simdjson::SUCCESS)
            return std::nullopt;
        return root;
    };
    if (first == simdjson::DEPTH_ERROR)
        if (auto deep = parseDeep(text)) return deep;
    // Failures are reported in nlohmann's words and places, as every other
    // content file's are. What it reads and simdjson does not (a byte order
    // mark, integers past 64 bits, read as doubles) is read in its form.
    try {
        auto doc = nlohmann::ordered_json::parse(text.begin(), text.end());
        if (nesting(text) <= simdjson::DEFAULT_MAX_DEPTH) {
            rewritten_ = doc.dump();
            if (auto again = parseDeep(rewritten_)) return again;
        }
        error = "malformed JSON: " + std::string(simdjson::error_message(first));
    } catch (const nlohmann::ordered_json::parse_error& e) {
        place = json_messages::positionWithByte(text, e.byte);
        error = "malformed JSON: " + json_messages::parseReason(e.what());
    } catch (const nlohmann::ordered_json::exception& e) {
        place = json_messages::failurePlace(text, e);
        error = "malformed JSON: " + json_messages::parseReason(e.what());
    }
    return std::nullopt;
}

}  // namespace arbook::engine::scene_file
