#pragma once

#include "state/interpreter.hpp"

#include <string>
#include <string_view>

namespace tovek {

// What may run after a line, as far as the lesson tells without running it. A line's rule says
// each line that may run next, each line the move takes its meaning from without running it (a
// jump's label, the ".else" or ".enddo" a skip stops at, a performed drill's ".define"), and
// whether the run may go on elsewhere: in another program, or back after the perform line of
// the drill that holds the line. A perform line says the line that runs once its drill (the
// one whose first line is `drill_line`) returns.
class NextLines {
  public:
    virtual void may_run(int line) = 0;
    virtual void passes(int line) = 0;
    virtual void may_leave() = 0;
    virtual void returns_from_drill() = 0;
    virtual void runs_after_drill(int drill_line, int line) = 0;

  protected:
    ~NextLines() = default;
};

// What is known of the moment a line runs, where a line's next lines depend on it.
enum class Known : uint8_t { no, yes, either };
struct Surroundings {
    Known drill_running = Known::either;
    // In the first branch of an open block, whose ".if" was taken.
    Known in_taken_branch = Known::either;
};

using NextLinesRule = void (*)(const Interpreter& state, const DecodedLine& line, int number,
                               Surroundings around, NextLines& next);
// The rule of most lines: the line after runs next.
void to_the_line_after(const Interpreter& state, const DecodedLine& line, int number,
                       Surroundings around, NextLines& next);

// What a line changes of what the run knows on its way on: the display mode (the place of a
// ".mode" word: 0 text, 1 320x200, 2 640x200, 3 640x480), whether a record sheet is named, and
// which program has been called (whose load registered its variables).
class KnownChanges {
  public:
    virtual void sets_mode(int mode) = 0;
    virtual void names_sheet() = 0;
    virtual void calls(const std::string& program) = 0;

  protected:
    ~KnownChanges() = default;
};
using ChangesRule = void (*)(const Interpreter& state, const DecodedLine& line, int number,
                             KnownChanges& changes);

enum class Severity { warning, error };

// Something the run knows as it comes to a line, merged over the ways that reach it: on every
// way (yes), on some (either) or on none (no). `way` names one way on which it holds (for
// `in_mode`) or fails (for `sheet_named` and `variable_registered`), as the lines it passes:
// "3 -> 7-9".
struct WayFact {
    Known known = Known::no;
    std::string way;
};

// What a line's check may ask of the lesson it belongs to, and where it says what it finds.
// The line is decoded as the run decodes it, or, for a line read as it runs, as it stands.
class LineCheck {
  public:
    LineCheck(const Interpreter& state, int number, const DecodedLine& decoded)
        : state(state), number(number), text(state.stored_line(number)), decoded(decoded) {}

    const Interpreter& state;
    const int number;
    const std::string& text;
    const DecodedLine& decoded;

    // The ".define" line of the drill whose definition holds the line, or 0.
    virtual int drill_holding_line() const = 0;
    // Another stored line, for words that point at it: "line N" in this line's file, or
    // "FILE:LINE" in another.
    virtual std::string where(int line) const = 0;
    // Whether some line of this lesson, or of a lesson that calls it or that it calls, gives
    // the variable a value.
    virtual bool value_given(std::string_view name) const = 0;
    // Whether a file the line names is found along the search path, and whether the folder a
    // file is to be written in exists (asked without writing anything there).
    virtual bool file_found(const std::string& name) = 0;
    virtual bool folder_found(const std::string& file_name) = 0;
    // Whether the line may run in a display mode (as numbered for `KnownChanges`), whether a
    // record sheet has been named, whether a loaded program has registered the variable.
    virtual WayFact in_mode(int mode) const = 0;
    virtual WayFact sheet_named() const = 0;
    virtual WayFact variable_registered(std::string_view name) const = 0;
    // `column` is 1-based, 0 when not known.
    virtual void say(Severity severity, std::string code, std::string message, int column = 0) = 0;

  protected:
    ~LineCheck() = default;
};

using CheckRule = void (*)(LineCheck& check);

// The words a trace gives the decision of line `number`, once it has run and chosen `next`.
using DecisionWords = std::string (*)(const Interpreter& state, int number, int next);

// A cause of a failure of the line in words, for its author: `error` the failure's number, or
// `language_message` for the message of the language that ended the run. Empty when the line's
// command has nothing particular to say of it.
constexpr int language_message = 0;
using CauseWords = std::string (*)(const Interpreter& state, int error);

// All that is known of a kind of line: its command word (none for labels, assignments, empty
// lines and text), what is read from it once after the load (`decode`), what it does
// (`execute`), which lines may run after it, what it checks without running, what it changes
// of what a check knows on the way on, how a trace shows its decision, and what its failures
// mean.
struct Command {
    std::string_view word = {};
    Decoder decode = nullptr;
    Executor execute = nullptr;
    NextLinesRule next_lines = to_the_line_after;
    CheckRule check = nullptr;
    ChangesRule changes = nullptr;
    DecisionWords decision = nullptr;
    CauseWords cause = nullptr;
};

// The decoders of lines whose executors take everything from the line's text as it runs, and
// of lines that have nothing to read.
bool read_as_it_runs(Interpreter& state, std::string_view line, DecodedLine& into);
bool nothing_to_read(Interpreter& state, std::string_view line, DecodedLine& into);

} // namespace tovek
