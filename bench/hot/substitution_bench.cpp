// Putting the values of variables in place of their references, once a text line.
#include "hot/bench_machine.hpp"
#include "language/variables.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace tovek::bench {
namespace {

constexpr int variables_registered = 200;

// A run whose lesson registered 200 variables, v1 to v200, each with a short value.
void fill_variable_table(Interpreter& state) {
    for (int number = 1; number <= variables_registered; ++number) {
        std::string name = "v" + std::to_string(number);
        register_variable(state, ".<" + name + ">=x");
        store_variable(state, name, "value " + std::to_string(number));
    }
}

void substitute_in_line(benchmark::State& state, std::string line) {
    BenchMachine bench;
    Interpreter interpreter(bench.machine);
    fill_variable_table(interpreter);
    for (auto _ : state) {
        interpreter.line_text = line;
        substitute_variables(interpreter);
        benchmark::DoNotOptimize(interpreter.line_text.data());
    }
}
BENCHMARK_CAPTURE(substitute_in_line, early_variables,
                  std::string("Dear <v1>, <v2> and <v3> are here today."));
BENCHMARK_CAPTURE(substitute_in_line, late_variables,
                  std::string("Dear <v198>, <v199> and <v200> are here today."));
BENCHMARK_CAPTURE(substitute_in_line, no_reference,
                  std::string("Plain text of a lesson, as most of its lines are."));

} // namespace
} // namespace tovek::bench
