#pragma once
// Wording shared by everything that reads content and reports on it: how the
// content's own text is quoted in a message, and which known names a mistyped
// one may have meant.
#include <string>
#include <string_view>
#include <vector>

namespace arbook::engine {

// "\"text\"" for a message: cut short (at a character boundary) and with
// control characters shown as '?', whatever the content holds, so one bad
// file cannot fill or garble the log.
std::string inQuotes(std::string_view text);

// " (did you mean speed?)" when some of `names` are a slip of the fingers
// away from `wrong`; empty when none is.
std::string suggestion(std::string_view wrong, const std::vector<std::string>& names);

}  // namespace arbook::engine
