// The tovek command line: options -> the front end from a table -> the run.
#include "classroom/serve_command_line.hpp"
#include "classroom/serve_entry.hpp"
#include "frontends/headless/headless_front_end.hpp"
#include "frontends/native/front_end_module.hpp"
#include "frontends/native/key_recorder.hpp"
#include "frontends/native/modules.hpp"
#include "frontends/native/mounted_files.hpp"
#include "frontends/native/pictures_module.hpp"
#include "frontends/native/signals.hpp"
#include "run/lesson_check.hpp"
#include "run/record_sheets_csv.hpp"

#include <CLI/CLI.hpp>

#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <sstream>
#include <unistd.h>

namespace {

using tovek::FrontEnd;
using tovek::FrontEndOptions;

// The terminal and the window are modules of their own, so that a headless run loads none of
// their libraries (terminfo, SDL).
tovek::RunResult run_terminal_module(const FrontEndOptions& options) {
    return tovek::run_front_end_module("tovek-terminal.so", "tovek_run_terminal", "terminal",
                                       options);
}

tovek::RunResult run_window_module(const FrontEndOptions& options) {
    return tovek::run_front_end_module("tovek-window.so", "tovek_run_window", "window", options);
}

struct FrontEndChoice {
    std::string_view name;
    FrontEnd run; // none where this build has no such front end
};

constexpr std::array<FrontEndChoice, 3> front_ends = {{
    {"terminal", run_terminal_module},
    {"headless", tovek::run_headless},
    {"window", TOVEK_WINDOW_BUILT ? run_window_module : nullptr},
}};

FrontEnd front_end_named(std::string_view name) {
    for (const FrontEndChoice& choice : front_ends) {
        if (choice.name == name) {
            return choice.run;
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

// The folder of the call stack files: --state-dir, else TOVEK_STATE_DIR, else the current
// folder (""). Made absolute, so that no part of it can read as a DOS drive.
std::string chosen_state_folder(const std::string& asked_for) {
    std::string folder = asked_for;
    std::string source = "--state-dir";
    if (folder.empty()) {
        const char* from_environment = std::getenv("TOVEK_STATE_DIR");
        if (!from_environment || !*from_environment) {
            return "";
        }
        folder = from_environment;
        source = "TOVEK_STATE_DIR";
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

// The classroom server is a module of its own, so that a lesson run never loads its libraries.
// It waits for the stop signals itself: they are held off for it, and one that came before is
// raised again.
int serve_by_module(const tovek::classroom::ServeOptions& options) {
    using namespace tovek::classroom;
    std::string reason;
    auto serve = reinterpret_cast<ServeModuleEntry>(
        tovek::module_entry(serve_module_file, serve_module_entry, reason));
    if (!serve) {
        std::cerr << "tovek: the server cannot be loaded: " << reason << "\n";
        return 2;
    }
    sigset_t stops = tovek::stop_signal_set();
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    if (*tovek::stop_flag() != 0) {
        std::raise(SIGTERM);
    }
    ServeEntry entry{serve_entry_version, &options, tovek::read_record_sheet};
    return serve(&entry);
}

} // namespace

int main(int argc, char** argv) {
    // Before anything can be seen: a stop from now on ends the run through its own way out.
    tovek::catch_stop_signals();
    CLI::App app{"tovek runs lesson programs: text for the student, questions judged and scored.",
                 "tovek"};
    app.set_version_flag("-V,--version", "tovek " TOVEK_VERSION);
    std::vector<std::string> program_words;
    app.add_option("PROGRAM", program_words, "the lesson program and the words after it")
        ->type_name("WORD");
    app.positionals_at_end(); // the words after PROGRAM are the lesson's, not ours

    std::string interface_name;
    bool headless = false;
    std::string adapter = "colour";
    std::string clock;
    std::string dump_screen;
    std::string screenshot;
    uint64_t max_steps = 0;
    std::vector<std::string> mounts;
    app.add_option("-i,--interface", interface_name, "terminal, headless or window")
        ->type_name("NAME")
        ->check(CLI::IsMember({"terminal", "headless", "window"}));
    app.add_flag("--headless", headless, "same as --interface=headless");
    app.add_option("--adapter", adapter, "the emulated display: colour (or color) or mono")
        ->type_name("NAME")
        ->check(CLI::IsMember({"colour", "color", "mono"}));
    app.add_option("--clock", clock, "freeze the clock at that moment")
        ->type_name("\"MM-DD-YYYY HH:MM:SS\"");
    app.add_option("--dump-screen", dump_screen, "write the text screen to FILE when the run ends")
        ->type_name("FILE");
    app.add_option("--screenshot", screenshot,
                   "write a PNG picture of the display to FILE.png when the run ends")
        ->type_name("FILE.png");
    app.add_option("--max-steps", max_steps, "end the run after N executed lesson lines")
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
    app.add_option("--mount", mounts, "map the DOS drive letter X to the host directory DIR")
        ->type_name("X:DIR")
        ->allow_extra_args(false);
    std::string graphics;
    app.add_option("--graphics", graphics,
                   "how the terminal shows graphics: sixel, kitty (pixels) or cells (half "
                   "blocks); default: what the terminal says it can")
        ->type_name("NAME")
        ->check(CLI::IsMember({"sixel", "kitty", "cells"}));
    std::string encoding = "auto";
    app.add_option("--encoding", encoding,
                   "how lesson files are read: cp437 (the PC's), utf-8, or auto (UTF-8 when the "
                   "file is, else cp437; the default)")
        ->type_name("NAME")
        ->check(CLI::IsMember({"cp437", "utf-8", "auto"}));
    bool quiet = false;
    app.add_flag("-q,--quiet", quiet,
                 "say nothing on standard error of where and why a lesson failed");
    std::string state_dir;
    app.add_option("--state-dir", state_dir,
                   "keep the call stack files in DIR (default: the current folder)")
        ->type_name("DIR");
    // Tools for lesson authors: they read the files named after them and run no lesson.
    bool check = false;
    tovek::CheckOptions check_options;
    app.add_flag("--check", check,
                 "check each PROGRAM without running it: FILE:LINE: error|warning: ... "
                 "(exit 1 on an error)");
    app.add_flag("--strict", check_options.strict, "with --check: a warning also gives exit 1");
    app.add_flag("--json", check_options.json, "with --check: the findings as JSON lines");
    std::string trace;
    app.add_option("--trace", trace,
                   "write each lesson line run to FILE: call depth, program, line number, the "
                   "line, and what a .mat, .if or .goto decided (tab-separated)")
        ->type_name("FILE");
    std::string record_keys;
    app.add_option("--record-keys", record_keys,
                   "write the keys pressed to FILE, in the form a headless run reads: "
                   "tovek --headless PROGRAM < FILE replays the run")
        ->type_name("FILE");
    bool records = false;
    app.add_flag("--records", records,
                 "write the records of the record sheets named after it as CSV, with a header");
    bool serve = false;
    tovek::classroom::ServeOptions serve_options;
    tovek::classroom::add_serve_options(app, serve, serve_options);
    app.footer("PROGRAM and the WORDs after it name the lesson program; without them the program\n"
               "prompt asks for it. TOVEK_PATH (or PATH) lists the directories searched for\n"
               "lessons and their files, separated by \";\". TOVEK_STATE_DIR, when set,\n"
               "is the folder for call stack files unless --state-dir names one.");

    refuse_empty_values(app, argc, argv);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        usage_error(e.what());
    }

    if ((check_options.strict || check_options.json) && !check) {
        usage_error("--strict and --json go with --check");
    }
    if (records && (check || program_words.empty())) {
        usage_error("--records wants the record sheets to read, and no --check");
    }
    if (check && program_words.empty()) {
        usage_error("--check wants the lesson programs to check");
    }
    if (std::string problem = tovek::classroom::serve_options_problem(serve, serve_options, app);
        !problem.empty() || (serve && (check || records || !program_words.empty()))) {
        usage_error(problem.empty() ? "--serve runs no lesson and no tool" : problem);
    }
    if (serve) {
        return serve_by_module(serve_options);
    }

    FrontEndOptions options;
    tovek::SessionOptions& session = options.session;
    session.machine.adapter = adapter == "mono" ? tovek::Adapter::mono : tovek::Adapter::colour;
    if (!clock.empty()) {
        session.machine.frozen_clock = tovek::parse_clock_reading(clock);
        if (!session.machine.frozen_clock) {
            usage_error("--clock wants \"MM-DD-YYYY HH:MM:SS\", not '" + clock + "'");
        }
    }
    std::string chosen = chosen_interface(interface_name, headless);
    FrontEnd run_front_end = front_end_named(chosen);
    if (!run_front_end) {
        usage_error("the " + chosen + " interface is not available in this build");
    }
    for (const std::string& mount : mounts) {
        options.mounts.push_back(parse_mount(mount));
    }
    using tovek::TerminalGraphics;
    options.terminal_graphics = graphics == "sixel"   ? TerminalGraphics::sixel
                                : graphics == "kitty" ? TerminalGraphics::kitty
                                : graphics == "cells" ? TerminalGraphics::cells
                                                      : TerminalGraphics::detected;
    if (!dump_screen.empty()) {
        session.dump_screen_file = dump_screen;
    }
    if (!screenshot.empty()) {
        session.screenshot_file = screenshot;
    }
    if (!trace.empty()) {
        session.trace_file = trace;
    }
    if (!record_keys.empty()) {
        if (!std::ofstream(record_keys, std::ios::binary)) { // before anyone types in vain
            usage_error("--record-keys cannot write '" + record_keys +
                        "': " + std::strerror(errno));
        }
        session.record_keys_file = record_keys;
        session.record_keys = tovek::record_keys_in_file;
    }
    session.write_picture = tovek::write_png_by_module;
    session.max_steps = max_steps;
    session.quiet = quiet;
    session.machine.text_encoding = encoding == "cp437"   ? tovek::TextEncoding::code_page_437
                                    : encoding == "utf-8" ? tovek::TextEncoding::utf8
                                                          : tovek::TextEncoding::detected;
    session.state_folder = chosen_state_folder(state_dir);
    session.machine.environment = lesson_environment();
    session.machine.command_tail = joined(program_words);
    if (records) {
        return tovek::run_records_csv(program_words, std::cout, std::cerr);
    }
    if (check) { // loaded on the machine a run would have: its PATH and its reading of files
        tovek::DosFileStore files = tovek::mounted_files(options);
        return tovek::run_lesson_check(program_words, check_options, session.machine, files,
                                       std::cout);
    }
#ifdef TOVEK_READ_LINES_AS_WRITTEN
    session.read_lines_as_written = true; // the check build: no line is decoded ahead
#endif

    tovek::RunResult result = run_front_end(options);
    // Each thing said is a line of its own, so a script can tell them apart.
    std::istringstream said(result.message);
    for (std::string line; std::getline(said, line);) {
        std::cerr << "tovek: " << line << "\n";
    }
    return static_cast<int>(result.status);
}
