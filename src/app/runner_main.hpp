#pragma once
// Command-line entry of the runner, separate from main() so tests can drive it.
#include <ostream>

namespace arbook::runner {

int runnerMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace arbook::runner
