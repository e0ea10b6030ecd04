#pragma once
// How names, paths and values that come from content or from the app are
// shown in messages, log lines and listings: as one line of text a person can
// trust. Control characters (newlines, escape codes), the C1 controls, the
// line and paragraph separators and the bidirectional overrides are written as
// escapes ("\n", "\x1b", "\u202e"), bytes that are not UTF-8 as "\xNN", and a
// text longer than `maxCodePoints` is cut, ending in "...". Text that is
// already printable comes back unchanged, so passing it twice changes nothing.
#include <cstddef>
#include <string>
#include <string_view>

namespace arbook::engine {

inline constexpr std::size_t shownCodePoints = 200;

std::string printable(std::string_view text, std::size_t maxCodePoints = shownCodePoints);

// The same without a length cut, for whole lines.
std::string printableLine(std::string_view text);

}  // namespace arbook::engine
