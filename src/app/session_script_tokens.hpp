#pragma once
// A session script line as words: the text checks that come first (printable
// UTF-8) and the split into tokens, with quoted parts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arbook::runner::session_script {

struct Token {
    std::string text;
    bool quoted = false;  // some part of it was in quotes, so it is data, never a keyword
};

// Why the line is not printable UTF-8 text, or nothing when it is.
std::optional<std::string> checkText(std::string_view line);

// Quoted parts join the bare text around them, so a single name in a path can
// be quoted: Canvas/"Main Panel"/Title. Tokens end at a '#' outside quotes.
std::optional<std::string> tokenize(std::string_view line, std::vector<Token>& out);

// A token as messages show it ("end of line" for none): quoted, escaped and
// cut, so a garbage line cannot produce a huge message.
std::string shown(const Token* token);

}  // namespace arbook::runner::session_script
