/*
 * Carries out two administration commands on the store: setting a teacher's password, for a new or
 * an existing account, and making a class. A password comes from a hidden, repeated prompt on a
 * terminal or from one line of piped input, and only its hash is handed to the store. Every
 * refusal is thrown as a ServeFailure whose text says why.
 */
#include "classroom/admin_commands.hpp"

#include "classroom/classroom_errors.hpp"
#include "classroom/new_class.hpp"
#include "classroom/secrets.hpp"

#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace tovek::classroom {

namespace {
constexpr std::size_t shortest_password = 8;

std::string line_from(std::istream& in) {
    std::string line;
    if (!std::getline(in, line)) {
        throw ServeFailure("no password on standard input");
    }
    // getline drops only the newline, so input ending in CR LF would otherwise leave a carriage
    // return in the password.
    if (line.ends_with('\r')) {
        line.pop_back();
    }
    return line;
}

// Asked on the terminal without echoing what is typed.
std::string asked(const char* question) {
    std::cerr << question << std::flush;
    termios before{};
    // Fails when standard input has no terminal settings to read; the answer is then read without
    // touching them.
    bool quiet = tcgetattr(STDIN_FILENO, &before) == 0;
    if (quiet) {
        termios silent = before;
        silent.c_lflag &= ~ECHO;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string answer;
    bool read = static_cast<bool>(std::getline(std::cin, answer));
    if (quiet) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    }
    // With echo off, the Enter key that ends the answer doesn't move the cursor down either.
    std::cerr << "\n";
    if (!read) {
        throw ServeFailure("no password typed");
    }
    return answer;
}

std::string new_password() {
    std::string password;
    if (isatty(STDIN_FILENO)) {
        password = asked("New password: ");
        if (asked("The same again: ") != password) {
            throw ServeFailure("the two passwords differ");
        }
    } else {
        password = line_from(std::cin);
    }
    if (password.size() < shortest_password) {
        throw ServeFailure("a password wants at least " + std::to_string(shortest_password) +
                           " characters");
    }
    return password;
}
} // namespace

void add_teacher(Store& store, const ServeOptions& options) {
    const std::string& name = options.add_teacher;
    // Checked before the prompt, so that nobody types a password for a name that must be refused.
    if (!options.reset_password && store.teacher_login(name)) {
        throw ServeFailure("there is a teacher named '" + name + "' already");
    }
    if (options.reset_password && !store.teacher_login(name)) {
        throw ServeFailure("there is no teacher named '" + name + "'");
    }
    std::string hash = hash_password(new_password());
    bool done =
        options.reset_password ? store.reset_password(name, hash) : store.add_teacher(name, hash);
    // The store can change while the password is being typed, so its own answer decides, not the
    // checks above.
    if (!done) {
        throw ServeFailure("the teacher '" + name + "' changed meanwhile; try again");
    }
}

void add_class(Store& store, const ServeOptions& options, std::ostream& out) {
    NewClass made = make_class(store, options.add_class, options.teacher);
    switch (made.outcome) {
    case AddClassOutcome::added:
        out << made.code << "\n";
        return;
    case AddClassOutcome::name_taken:
        throw ServeFailure(options.teacher + " has a class named '" + options.add_class +
                           "' already");
    case AddClassOutcome::no_such_teacher:
        throw ServeFailure("there is no teacher named '" + options.teacher + "'");
    case AddClassOutcome::code_taken:
        // Leaves the switch for the throw below it.
        break;
    }
    throw ServeFailure("no free class code found; try again");
}

} // namespace tovek::classroom
