// Loading a lesson of 2,500 lines with 200 labels, drills and variables and a chain of ten
// copied files: everything `load_program` does before the first line runs.
#include "hot/bench_machine.hpp"
#include "lessons/generated_lessons.hpp"
#include "lessons/work_folder.hpp"
#include "machine/failure.hpp"
#include "run/start_up.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tovek::bench {
namespace {

// The lesson files in a folder of their own, which is the current directory while the
// benchmark runs, as it is for a student who starts the lesson there.
class LoadLesson : public benchmark::Fixture {
  public:
    void SetUp(const benchmark::State&) override {
        folder_.emplace();
        lesson_name_ = write_load_lesson(folder_->path());
        earlier_directory_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_->path());
    }
    void TearDown(const benchmark::State&) override {
        std::filesystem::current_path(earlier_directory_);
        folder_.reset();
    }

  protected:
    std::optional<WorkFolder> folder_;
    std::filesystem::path earlier_directory_;
    std::string lesson_name_;
};

BENCHMARK_DEFINE_F(LoadLesson, load_program)(benchmark::State& state) {
    BenchMachine bench;
    for (auto _ : state) {
        Interpreter interpreter(bench.machine);
        interpreter.program_file = lesson_name_;
        try {
            load_program(interpreter);
        } catch (const Failure& failure) {
            state.SkipWithError(
                ("the load failed with error " + std::to_string(failure.number())).c_str());
            break;
        }
        if (interpreter.line_count() != LoadLessonSize::lines ||
            interpreter.label_table.size() != LoadLessonSize::labels ||
            interpreter.drill_table.size() != LoadLessonSize::drills ||
            interpreter.variable_table.size() != LoadLessonSize::variables) {
            state.SkipWithError("the lesson did not load as generated");
            break;
        }
    }
    state.SetLabel("3. Load, goal under 2 ms");
}
BENCHMARK_REGISTER_F(LoadLesson, load_program)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tovek::bench
