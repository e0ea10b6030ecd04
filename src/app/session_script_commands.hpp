#pragma once
// The command table of session scripts: each command word and how its
// arguments are read into an Action.
#include <optional>
#include <string>
#include <string_view>

#include "app/session_script.hpp"
#include "app/session_script_args.hpp"
#include "app/session_script_tokens.hpp"

namespace arbook::runner::session_script {

using Parsed = std::optional<Action>;

struct CommandEntry {
    std::string_view name;
    Parsed (*parse)(Args&);
};

// The command a line's first token names, or null: quoted text is never a
// command.
const CommandEntry* findCommand(const Token& first);

// "expected a command, found ..." with a "did you mean" when one is close.
std::string unknownCommand(const Token& token);

}  // namespace arbook::runner::session_script
