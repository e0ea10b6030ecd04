#pragma once
// Runs the runner's commands through the same entry main() uses, capturing
// what they print.
#include <sstream>
#include <string>
#include <vector>

#include "app/runner_main.hpp"

namespace arbook::runner::test {

struct Result {
    int code;
    std::string out;
    std::string err;
};

inline Result arbook(std::vector<std::string> args) {
    args.insert(args.begin(), "arbook");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    std::ostringstream out, err;
    const int code = runnerMain(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

inline bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace arbook::runner::test
