#include "app/runner_main.hpp"

#include <string>
#include <string_view>
#include <vector>

#ifndef ARBOOK_VERSION
#define ARBOOK_VERSION "0.0.0"
#endif

namespace arbook::runner {

namespace {
constexpr std::string_view usage =
    "usage: arbook [COMMAND] [OPTIONS]\n"
    "\n"
    "Plays an augmented-reality book headlessly.\n"
    "\n"
    "commands:\n"
    "  (none)                 play the demo content with its default session\n"
    "  run [CONTENT]          play a content folder\n"
    "      --session FILE     session script to play (default: CONTENT/sessions/tour.session)\n"
    "      --dt SECONDS       frame delta (default 1/60)\n"
    "      --max-frames N     stop after N frames\n"
    "      --log FILE         also write the log to FILE\n"
    "      --quiet            print only failures and the summary\n"
    "  check [CONTENT]        validate every scene and asset of the build list\n"
    "  types                  list the component and data-asset types a scene may use\n"
    "  --help                 show this help\n"
    "  --version              show the version\n"
    "\n"
    "exit codes: 0 ok, 1 a session expectation failed, 2 usage or content error\n";
}  // namespace

int runnerMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        out << usage;
        return 0;
    }
    if (!args.empty() && args[0] == "--version") {
        out << "arbook " << ARBOOK_VERSION << "\n";
        return 0;
    }
    err << "arbook: unknown command\n" << usage;
    return 2;
}

}  // namespace arbook::runner
