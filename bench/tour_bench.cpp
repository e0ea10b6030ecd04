// The guided tour of the demo book, played headless as `arbook` plays it.
// "x_real_time" is game seconds per wall second: how much faster than real
// time the whole book runs, scene loads, lessons and checks included.
#include <benchmark/benchmark.h>

#include <regex>
#include <sstream>
#include <string>

#include "app/run_command.hpp"

namespace arbook::bench {
namespace {

void BM_GuidedTour(benchmark::State& state) {
    runner::PlayOptions options;
    options.content = ARBOOK_CONTENT_DIR;
    options.session = options.content / "sessions" / "tour.session";
    options.quiet = true;
    double gameSeconds = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        if (runner::playContent(options, out, err) != runner::exitOk) {
            state.SkipWithError("the tour did not pass");
            return;
        }
        std::smatch match;
        const std::string summary = out.str();
        if (std::regex_search(summary, match, std::regex("([0-9.]+) s of game time")))
            gameSeconds += std::stod(match[1]);
    }
    state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GuidedTour)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace arbook::bench
