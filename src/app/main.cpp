// The arbook runner: plays a content folder headlessly.
#include <iostream>
#include <string_view>

#include "app/runner_main.hpp"

int main(int argc, char** argv) { return arbook::runner::runnerMain(argc, argv, std::cout, std::cerr); }
