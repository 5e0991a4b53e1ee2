// A ".got" finding its label among the 200 of a lesson, as the line is read when it runs: the
// name (or a computed jump's list of names) looked up, then the jump.
#include "hot/bench_machine.hpp"
#include "language/jumps.hpp"
#include "run/loader.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace tovek::bench {
namespace {

constexpr int labels_loaded = 200;

void jump_from_line(benchmark::State& state, std::string line, int16_t counter_one) {
    BenchMachine bench;
    Interpreter interpreter(bench.machine);
    for (int number = 1; number <= labels_loaded; ++number) {
        load_line(interpreter, ":l" + std::to_string(number));
        load_line(interpreter, "Text under label " + std::to_string(number) + ".");
    }
    interpreter.counters[1] = counter_one;
    interpreter.line_text = line;
    for (auto _ : state) {
        interpreter.current_line = 1; // a jump past the list moves on by one line
        DecodedLine decoded{.execute = execute_got};
        decode_got(interpreter, interpreter.line_text, decoded);
        int next = decoded.execute(interpreter, decoded, interpreter.current_line);
        interpreter.jump_choices.clear(); // what a computed jump's reading added goes again
        benchmark::DoNotOptimize(next);
    }
}
BENCHMARK_CAPTURE(jump_from_line, first_label, std::string(".got  l1"), 0);
BENCHMARK_CAPTURE(jump_from_line, last_label, std::string(".got  l200"), 0);
BENCHMARK_CAPTURE(jump_from_line, computed_third, std::string(".got (1) l1.l2.l3"), 2);
BENCHMARK_CAPTURE(jump_from_line, computed_past_list, std::string(".got (1) l1.l2.l3"), 5);

} // namespace
} // namespace tovek::bench
