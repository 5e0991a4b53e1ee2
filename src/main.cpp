// The tovek command line: options -> the front end or tool from a table -> the run.
#include "classroom/serve_command_line.hpp"
#include "classroom/serve_entry.hpp"
#include "frontends/headless/headless_front_end.hpp"
#include "frontends/native/build_identity.hpp"
#include "frontends/native/front_end_module.hpp"
#include "frontends/native/key_recorder.hpp"
#include "frontends/native/make_screen.hpp"
#include "frontends/native/modules.hpp"
#include "frontends/native/mounted_files.hpp"
#include "frontends/native/pictures_module.hpp"
#include "frontends/native/signals.hpp"
#include "machine/new_file.hpp"
#include "machine/run_end.hpp"
#include "run/lesson_check.hpp"
#include "run/record_sheets_csv.hpp"

#include <CLI/CLI.hpp>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

using tovek::FrontEnd;
using tovek::FrontEndOptions;

// A front end: its name, and either the function that runs it in the program or the module
// (file and entry point) that holds it. The terminal and the window are modules of their own,
// so that a headless run loads none of their libraries (terminfo, SDL).
struct FrontEndChoice {
    std::string_view name;
    bool built; // whether this build has it
    FrontEnd run = nullptr;
    const char* module = nullptr;
    const char* entry = nullptr;
};

constexpr std::array<FrontEndChoice, 3> front_ends = {{
    {"terminal", true, nullptr, "tovek-terminal.so", "tovek_terminal_front_end"},
    {"headless", true, tovek::run_headless},
    {"window", TOVEK_WINDOW_BUILT, nullptr, "tovek-window.so", "tovek_window_front_end"},
}};

// Every name --interface takes, also of a front end that this build has not.
std::vector<std::string> front_end_names() {
    std::vector<std::string> names;
    for (const FrontEndChoice& choice : front_ends) {
        names.emplace_back(choice.name);
    }
    return names;
}

// "a, b or c".
std::string either_of(const std::vector<std::string>& names) {
    std::string words;
    for (std::size_t i = 0; i < names.size(); ++i) {
        words += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return words;
}

// The front end of that name, when this build has it.
const FrontEndChoice* front_end_named(std::string_view name) {
    for (const FrontEndChoice& choice : front_ends) {
        if (choice.name == name && choice.built) {
            return &choice;
        }
    }
    return nullptr;
}

[[noreturn]] void usage_error(const std::string& problem) {
    std::cerr << "tovek: " << problem << "\nTry 'tovek --help'.\n";
    std::exit(2);
}

std::string joined(const std::vector<std::string>& words) {
    std::string tail;
    for (const std::string& word : words) {
        tail += (tail.empty() ? "" : " ") + word;
    }
    return tail;
}

std::map<std::string, std::string> lesson_environment() {
    const char* path = std::getenv("TOVEK_PATH");
    if (!path) {
        path = std::getenv("PATH");
    }
    return {{"PATH", path ? path : ""}};
}

std::pair<char, std::filesystem::path> parse_mount(const std::string& text) {
    if (text.size() < 3 || !std::isalpha(static_cast<unsigned char>(text[0])) || text[1] != ':') {
        usage_error("--mount wants X:DIR, not '" + text + "'");
    }
    return {text[0], text.substr(2)};
}

// A folder the run keeps files in: the option's, else the environment variable's, else none
// (""). Made absolute, so that no part of it can read as a DOS drive.
std::string chosen_folder(const std::string& asked_for, const std::string& option,
                          const char* variable) {
    std::string folder = asked_for;
    std::string source = option;
    if (folder.empty()) {
        const char* from_environment = std::getenv(variable);
        if (!from_environment || !*from_environment) {
            return "";
        }
        folder = from_environment;
        source = variable;
    }
    std::error_code failed;
    if (!std::filesystem::is_directory(folder, failed)) {
        usage_error(source + " names no folder: '" + folder + "'");
    }
    std::string absolute = std::filesystem::absolute(folder, failed).lexically_normal().string();
    if (failed || absolute.find('\\') != std::string::npos) {
        usage_error(source + " wants a folder whose name holds no \\, not '" + folder + "'");
    }
    return absolute;
}

// The terminal when the student sits at one (keys in, screen out), headless otherwise.
std::string chosen_interface(const std::string& asked_for, bool headless) {
    bool at_terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    std::string chosen = headless ? "headless" : asked_for;
    if (chosen.empty()) {
        chosen = at_terminal ? "terminal" : "headless";
    }
    if (chosen == "terminal" && !at_terminal) {
        usage_error("the terminal interface needs a terminal on standard input and output");
    }
    return chosen;
}

// An option that needs a value and is given an empty one is refused before CLI11 parses: CLI11
// would take the argument after "--NAME=" as the value, so that "--dump-screen= L.TVK" wrote
// the screen over the lesson. The walk stops where CLI11 stops looking for options: at "--" or
// at PROGRAM, whose words are the lesson's.
void refuse_empty_values(const CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        bool is_option = argument.size() > 1 && argument[0] == '-' &&
                         !std::isdigit(static_cast<unsigned char>(argument[1]));
        if (argument == "--" || !is_option) {
            return;
        }
        bool is_long = argument.starts_with("--");
        std::size_t name_end = is_long ? argument.find('=') : 2;
        std::string name(argument.substr(0, name_end));
        const CLI::Option* option = app.get_option_no_throw(name);
        if (!option || option->get_items_expected_max() == 0) {
            continue; // a flag, or what CLI11 will refuse itself
        }
        std::string_view value;
        if (name_end < argument.size()) {
            value = argument.substr(is_long ? name_end + 1 : name_end);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            continue; // CLI11 says that the value is missing
        }
        if (value.empty()) {
            usage_error(name + " wants a value, not an empty one");
        }
    }
}

// The command line as written: each option's words, not yet judged.
struct Written {
    std::vector<std::string> program_words;
    std::string interface_name;
    bool headless = false;
    std::string adapter = "colour";
    std::string clock;
    std::string dump_screen;
    std::string screenshot;
    uint64_t max_steps = 0;
    std::vector<std::string> mounts;
    std::string graphics;
    std::string encoding = "auto";
    bool quiet = false;
    std::string state_dir;
    std::string records_dir;
    std::string trace;
    std::string record_keys;
    // The tools for lesson authors, which run no lesson.
    bool check = false;
    tovek::CheckOptions check_options;
    bool records = false;
    bool raw = false;
    // The classroom server, which runs no lesson either, and what is wrong with its options.
    bool serve = false;
    tovek::classroom::ServeOptions serve_options;
    std::string serve_problem;
    std::string make_screen;
    std::string screen_mode;
    std::string dither;
    std::string preview;
};

// Reads the options and their values into `written`; the tool's own help and version are
// given here, and a command line CLI11 refuses ends the program as a usage error.
Written read_command_line(int argc, char** argv) {
    Written written;
    CLI::App app{"tovek runs lesson programs: text for the student, questions judged and scored.",
                 "tovek"};
    app.set_version_flag("-V,--version", "tovek " TOVEK_VERSION);
    app.add_option("PROGRAM", written.program_words, "the lesson program and the words after it")
        ->type_name("WORD");
    app.positionals_at_end(); // the words after PROGRAM are the lesson's, not ours

    app.add_option("-i,--interface", written.interface_name, either_of(front_end_names()))
        ->type_name("NAME")
        ->check(CLI::IsMember(front_end_names()));
    app.add_flag("--headless", written.headless, "same as --interface=headless");
    app.add_option("--adapter", written.adapter, "the emulated display: colour (or color) or mono")
        ->type_name("NAME")
        ->check(CLI::IsMember({"colour", "color", "mono"}));
    app.add_option("--clock", written.clock, "freeze the clock at that moment")
        ->type_name("\"MM-DD-YYYY HH:MM:SS\"");
    app.add_option("--dump-screen", written.dump_screen,
                   "write the text screen to FILE when the run ends")
        ->type_name("FILE");
    app.add_option("--screenshot", written.screenshot,
                   "write a PNG picture of the display to FILE.png when the run ends")
        ->type_name("FILE.png");
    app.add_option("--max-steps", written.max_steps, "end the run after N executed lesson lines")
        ->type_name("N")
        ->check(CLI::Validator(
            [](const std::string& text) {
                bool whole = !text.empty() && text.size() <= 18 &&
                             text.find_first_not_of("0123456789") == std::string::npos;
                return whole && text.find_first_not_of('0') != std::string::npos
                           ? std::string()
                           : "wants a whole number of at least 1, not '" + text + "'";
            },
            ""));
    // One X:DIR an occurrence: the words after it are the lesson's, not more drives.
    app.add_option("--mount", written.mounts,
                   "map the DOS drive letter X to the host directory DIR")
        ->type_name("X:DIR")
        ->allow_extra_args(false);
    app.add_option("--graphics", written.graphics,
                   "how the terminal shows graphics: sixel, kitty (pixels) or cells (half "
                   "blocks); default: what the terminal says it can")
        ->type_name("NAME")
        ->check(CLI::IsMember({"sixel", "kitty", "cells"}));
    app.add_option("--encoding", written.encoding,
                   "how lesson files are read: cp437 (the PC's), utf-8, or auto (UTF-8 when the "
                   "file is, else cp437; the default)")
        ->type_name("NAME")
        ->check(CLI::IsMember({"cp437", "utf-8", "auto"}));
    app.add_flag("-q,--quiet", written.quiet,
                 "say nothing on standard error of where and why a lesson failed");
    app.add_option("--state-dir", written.state_dir,
                   "keep the call stack files in DIR (default: the current folder)")
        ->type_name("DIR");
    app.add_option("--records-dir", written.records_dir,
                   "write the record sheets named without a drive or an absolute path in DIR, "
                   "and read them there with .textfile (default: where they are named)")
        ->type_name("DIR");
    // Tools for lesson authors: they read the files named after them and run no lesson.
    app.add_flag("--check", written.check,
                 "check each PROGRAM without running it: FILE:LINE: error|warning: ... "
                 "(exit 1 on an error)");
    app.add_flag("--strict", written.check_options.strict,
                 "with --check: a warning also gives exit 1");
    app.add_flag("--json", written.check_options.json, "with --check: the findings as JSON lines");
    app.add_option("--trace", written.trace,
                   "write each lesson line run to FILE: call depth, program, line number, the "
                   "line, and what a .mat, .if or .goto decided (tab-separated)")
        ->type_name("FILE");
    app.add_option("--record-keys", written.record_keys,
                   "write the keys pressed to FILE, in the form a headless run reads: "
                   "tovek --headless PROGRAM < FILE replays the run")
        ->type_name("FILE");
    app.add_flag("--records", written.records,
                 "write the records of the record sheets named after it as CSV, with a header; "
                 "a name a spreadsheet would take as a formula begins with '");
    app.add_flag("--raw", written.raw, "with --records: every text cell as the sheet has it");
    tovek::classroom::add_serve_options(app, written.serve, written.serve_options);
    app.add_option("--make-screen", written.make_screen,
                   "make the screen image OUT.SCR, for .screen, of the picture (PNG, JPEG, GIF, "
                   "BMP) or, with --mode=text, the text file named after it")
        ->type_name("OUT.SCR");
    app.add_option("--mode", written.screen_mode,
                   "with --make-screen: the .mode the image is for: medg (320 x 200, 4 colours), "
                   "higr (640 x 200, 2 colours) or text (80 x 25, a picture as half blocks)")
        ->type_name("NAME")
        ->transform(CLI::IsMember({"medg", "higr", "text"}, CLI::ignore_case));
    app.add_option("--dither", written.dither,
                   "with --make-screen: diffusion (the default), ordered or none")
        ->type_name("NAME")
        ->transform(CLI::IsMember({"diffusion", "ordered", "none"}, CLI::ignore_case));
    app.add_option("--preview", written.preview,
                   "with --make-screen: write to FILE.png what the lesson will show of the image")
        ->type_name("FILE.png");
    app.footer("PROGRAM and the WORDs after it name the lesson program; without them the program\n"
               "prompt asks for it. TOVEK_PATH (or PATH) lists the directories searched for\n"
               "lessons and their files, separated by \";\". TOVEK_STATE_DIR, when set,\n"
               "is the folder for call stack files unless --state-dir names one, and\n"
               "TOVEK_RECORDS_DIR the folder for record sheets unless --records-dir does.");

    refuse_empty_values(app, argc, argv);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::exit(app.exit(e));
    } catch (const CLI::CallForVersion& e) {
        std::exit(app.exit(e));
    } catch (const CLI::ParseError& e) {
        usage_error(e.what());
    }
    written.serve_problem =
        tovek::classroom::serve_options_problem(written.serve, written.serve_options, app);
    return written;
}

// What a command line does: runs a lesson, or one of the tools that run none.
enum class Mode { lesson, check, records, serve, make_screen };

// What was chosen: the mode, and what it runs on.
struct Choice {
    Mode mode = Mode::lesson;
    const FrontEndChoice* front_end = nullptr;
    FrontEndOptions options;
    std::vector<std::string> program_words;
    tovek::CheckOptions check_options;
    tovek::CsvCells record_cells = tovek::CsvCells::guarded;
    tovek::classroom::ServeOptions serve_options;
    tovek::MakeScreenOptions make_screen;
};

// What --make-screen is to make, judged as choose() judges the rest.
tovek::MakeScreenOptions chosen_make_screen(const Written& written) {
    if (written.make_screen.empty()) {
        if (!written.screen_mode.empty() || !written.dither.empty() || !written.preview.empty()) {
            usage_error("--mode, --dither and --preview go with --make-screen");
        }
        return {};
    }
    if (written.check || written.records) {
        usage_error("--make-screen goes with no --check or --records");
    }
    if (written.screen_mode.empty() || written.program_words.size() != 1) {
        usage_error("--make-screen wants --mode=medg, higr or text, and one picture or text file");
    }
    using tovek::Dither;
    using tovek::ScreenMode;
    tovek::MakeScreenOptions options{written.make_screen,
                                     written.screen_mode == "medg"   ? ScreenMode::graphics_320x200
                                     : written.screen_mode == "higr" ? ScreenMode::graphics_640x200
                                                                     : ScreenMode::text,
                                     written.dither == "ordered" ? Dither::ordered
                                     : written.dither == "none"  ? Dither::none
                                                                 : Dither::diffusion,
                                     written.preview, written.program_words.front()};
    if (std::optional<std::string> problem = tovek::clashing_names(options)) {
        usage_error(*problem);
    }
    return options;
}

// Judges the command line as written: options that do not go together, values that do not
// hold, and the interface there is for the run; each of them a usage error.
Choice choose(const Written& written) {
    if ((written.check_options.strict || written.check_options.json) && !written.check) {
        usage_error("--strict and --json go with --check");
    }
    if (written.raw && !written.records) {
        usage_error("--raw goes with --records");
    }
    if (written.records && (written.check || written.program_words.empty())) {
        usage_error("--records wants the record sheets to read, and no --check");
    }
    if (written.check && written.program_words.empty()) {
        usage_error("--check wants the lesson programs to check");
    }
    if (!written.serve_problem.empty()) {
        usage_error(written.serve_problem);
    }
    if (written.serve && (written.check || written.records || !written.program_words.empty())) {
        usage_error("--serve runs no lesson and no tool");
    }
    Choice choice;
    choice.make_screen = chosen_make_screen(written);
    choice.mode = written.serve                  ? Mode::serve
                  : !written.make_screen.empty() ? Mode::make_screen
                  : written.records              ? Mode::records
                  : written.check                ? Mode::check
                                                 : Mode::lesson;
    choice.program_words = written.program_words;
    choice.check_options = written.check_options;
    choice.record_cells = written.raw ? tovek::CsvCells::raw : tovek::CsvCells::guarded;
    choice.serve_options = written.serve_options;

    FrontEndOptions& options = choice.options;
    tovek::SessionOptions& session = options.session;
    session.machine.adapter =
        written.adapter == "mono" ? tovek::Adapter::mono : tovek::Adapter::colour;
    if (!written.clock.empty()) {
        session.machine.frozen_clock = tovek::parse_clock_reading(written.clock);
        if (!session.machine.frozen_clock) {
            usage_error("--clock wants \"MM-DD-YYYY HH:MM:SS\", not '" + written.clock + "'");
        }
    }
    std::string chosen = chosen_interface(written.interface_name, written.headless);
    choice.front_end = front_end_named(chosen);
    if (!choice.front_end) {
        usage_error("the " + chosen + " interface is not available in this build");
    }
    for (const std::string& mount : written.mounts) {
        options.mounts.push_back(parse_mount(mount));
    }
    using tovek::TerminalGraphics;
    options.terminal_graphics = written.graphics == "sixel"   ? TerminalGraphics::sixel
                                : written.graphics == "kitty" ? TerminalGraphics::kitty
                                : written.graphics == "cells" ? TerminalGraphics::cells
                                                              : TerminalGraphics::detected;
    if (!written.dump_screen.empty()) {
        session.dump_screen_file = written.dump_screen;
    }
    if (!written.screenshot.empty()) {
        session.screenshot_file = written.screenshot;
    }
    if (!written.trace.empty()) {
        session.trace_file = written.trace;
    }
    if (!written.record_keys.empty()) {
        tovek::OutputStream keys(written.record_keys); // before anyone types in vain
        if (!keys) {
            usage_error("--record-keys cannot write '" + written.record_keys +
                        "': " + keys.problem());
        }
        session.record_keys_file = written.record_keys;
        session.record_keys = tovek::record_keys_in_file;
    }
    session.encode_picture = tovek::encode_png_by_module;
    session.max_steps = written.max_steps;
    session.quiet = written.quiet;
    session.machine.text_encoding = written.encoding == "cp437" ? tovek::TextEncoding::code_page_437
                                    : written.encoding == "utf-8" ? tovek::TextEncoding::utf8
                                                                  : tovek::TextEncoding::detected;
    session.state_folder = chosen_folder(written.state_dir, "--state-dir", "TOVEK_STATE_DIR");
    session.records_folder =
        chosen_folder(written.records_dir, "--records-dir", "TOVEK_RECORDS_DIR");
    session.machine.environment = lesson_environment();
    session.machine.command_tail = joined(written.program_words);
#ifdef TOVEK_READ_LINES_AS_WRITTEN
    session.read_lines_as_written = true; // the check build: no line is decoded ahead
#endif
    return choice;
}

// The lesson on the front end chosen; each thing said beside the screen is a line of its own,
// so a script can tell them apart.
int run_lesson(const Choice& choice) {
    const FrontEndChoice& front_end = *choice.front_end;
    tovek::RunResult result = front_end.module
                                  ? tovek::run_front_end_module(front_end.module, front_end.entry,
                                                                front_end.name, choice.options)
                                  : front_end.run(choice.options);
    std::istringstream said(result.message);
    for (std::string line; std::getline(said, line);) {
        std::cerr << "tovek: " << line << "\n";
    }
    return static_cast<int>(result.status);
}

// The classroom server is a module of its own, so that a lesson run never loads its libraries;
// it reaches the record sheets' reader through the interpreter's table. It waits for the stop
// signals itself: they are held off for it, and one that came before is raised again.
int serve_by_module(const tovek::classroom::ServeOptions& options) {
    using namespace tovek::classroom;
    // Held off before the module is loaded: a stop while it starts waits for the server.
    tovek::hold_stops_for_a_module();
    const tovek::CoreTable core = tovek::core_table(tovek_build_identity);
    std::string reason;
    ServeModuleEntry serve = nullptr;
    try {
        serve = reinterpret_cast<ServeModuleEntry>(
            tovek::module_entry(serve_module_file, serve_module_entry, core.build, reason));
    } catch (const tovek::RunEnded& other_build) {
        reason = other_build.detail();
    }
    if (!serve) {
        std::cerr << "tovek: the server cannot be loaded: " << reason << "\n";
        return 2;
    }
    return serve(&core, &options);
}

int run(const Choice& choice) {
    switch (choice.mode) {
    case Mode::serve:
        return serve_by_module(choice.serve_options);
    case Mode::records:
        return tovek::run_records_csv(choice.program_words, choice.record_cells, std::cout,
                                      std::cerr, {tovek::stop_flag(), tovek::stop_signal_set()});
    case Mode::check: { // loaded on the machine a run would have: its PATH and its reading of files
        tovek::DosFileStore files = tovek::mounted_files(choice.options);
        int status = tovek::run_lesson_check(choice.program_words, choice.check_options,
                                             choice.options.session, files, std::cout);
        // A stop may have cut a lesson's reading short: its findings do not say it is sound.
        return *tovek::stop_flag() != 0 ? static_cast<int>(tovek::RunStatus::interrupted) : status;
    }
    case Mode::make_screen:
        return tovek::run_make_screen(choice.make_screen, std::cerr);
    case Mode::lesson:
        break;
    }
    return run_lesson(choice);
}

} // namespace

int main(int argc, char** argv) {
    // Before anything can be seen: a stop from now on ends the run through its own way out.
    tovek::catch_stop_signals();
    return run(choose(read_command_line(argc, argv)));
}
