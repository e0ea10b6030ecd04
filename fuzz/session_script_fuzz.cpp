// Feeds arbitrary bytes to the session script parser. Besides not crashing,
// every command it accepts must describe itself as a line that parses back to
// the same command, since failed expectations are reported that way.
#include "app/session_script.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = arbook::runner::parseSessionScript(text, "fuzz.session");
    for (const auto& command : result.script.commands) {
        const auto again =
            arbook::runner::parseSessionScript(arbook::runner::describe(command), "fuzz.session");
        if (!again.ok() || again.script.commands.size() != 1) std::abort();
        auto copy = again.script.commands.front();
        copy.line = command.line;
        if (!(copy == command)) std::abort();
    }
    return 0;
}
