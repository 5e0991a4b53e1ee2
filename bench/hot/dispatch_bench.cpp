// Finding the command of a line by its four-character word, once a lesson line.
#include "run/dispatch.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

namespace tovek::bench {
namespace {

void command_for_one_word(benchmark::State& state, std::string_view word) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(command_for_word(word));
    }
}
BENCHMARK_CAPTURE(command_for_one_word, first_word, std::string_view(".mon"));
BENCHMARK_CAPTURE(command_for_one_word, last_word, std::string_view(".sto"));
BENCHMARK_CAPTURE(command_for_one_word, text_line, std::string_view("Text"));
BENCHMARK_CAPTURE(command_for_one_word, capital_dot_word, std::string_view(".STO"));

// Every command word in turn, and two lines that are none, as a lesson mixes them.
void command_for_every_word(benchmark::State& state) {
    constexpr std::array<std::string_view, 29> words = {
        ".mon", ".mod", ".scr", ".pos", ".acc", ".def", ".els", ".exa", ".end", ".exi",
        ".fee", ".got", ".if ", ".inc", ".dec", ".key", ".cas", ".mar", ".mat", ".per",
        ".pri", ".res", ".cle", ".tex", ".ran", ".cal", ".sto", "Text", ".STO"};
    std::size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(command_for_word(words[at]));
        if (++at == words.size()) {
            at = 0;
        }
    }
}
BENCHMARK(command_for_every_word);

} // namespace
} // namespace tovek::bench
