// Reading the amount of a counter command, as ".inc", ".dec", ".if" and ".mat" do every time.
#include "language/counters.hpp"

#include <benchmark/benchmark.h>

#include <string_view>

namespace tovek::bench {
namespace {

void amount_of_line(benchmark::State& state, std::string_view line) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(amount_of(line));
    }
}
BENCHMARK_CAPTURE(amount_of_line, inc_line, std::string_view(".inc (1),1000"));
BENCHMARK_CAPTURE(amount_of_line, mat_line, std::string_view(".mat (2),5   yes.yeah.sure"));
BENCHMARK_CAPTURE(amount_of_line, no_comma,
                  std::string_view(".got (1) done.again.later.never.at.all.in.this.lesson"));

} // namespace
} // namespace tovek::bench
